#pragma once

#include <QDialog>

class QTextBrowser;

namespace bidlark::gui {

// The help pages, shown inside the program: F1 works without a desktop browser.
class HelpWindow final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(HelpWindow)

public:
    explicit HelpWindow(QWidget *parent = nullptr);

    // Shows the HTML file (relative links and images resolve beside it).
    void showFile(const QString &file, const QString &title);
    QTextBrowser *browser() const { return m_browser; }

private:
    QTextBrowser *m_browser;
};

} // namespace bidlark::gui
