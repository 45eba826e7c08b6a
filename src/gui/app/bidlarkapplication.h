#pragma once

#include <QApplication>

namespace bidlark::gui {

// The desktop program's application object. An error that escapes a command or event handler is
// shown in a message box with its text, and the program goes on with the next event.
class BidlarkApplication final : public QApplication
{
    Q_OBJECT

public:
    BidlarkApplication(int &argc, char **argv);

    bool notify(QObject *receiver, QEvent *event) override;

    static void showError(const QString &text);
};

} // namespace bidlark::gui
