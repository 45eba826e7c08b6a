#pragma once

#include <QString>
#include <QWidget>

class QWebEngineView;

namespace bidlark::gui {

// The browser pane: a web view created on first use, so that the program starts without the
// engine's helper processes and their memory. It only moves and reports: the program never
// reads the page shown; it takes the address and downloads what it needs itself.
class BrowserPane final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(BrowserPane)
public:
    explicit BrowserPane(QWidget *parent = nullptr);
    ~BrowserPane() override;

    // The web view (object name "browser"), created by the first call.
    QWebEngineView *browser();
    bool isCreated() const { return m_view != nullptr; }

    void NavigateTo(const QString &address);
    void back();
    void forward();
    void reload();
    // The address shown (the control's location); empty before the first navigation.
    QString locationUrl() const;

signals:
    void statusTextChanged(const QString &text);
    // A navigation ended (also with the engine's own error page): the address it ended at.
    void navigationComplete(const QString &address);

private:
    QWebEngineView *m_view = nullptr;
};

} // namespace bidlark::gui
