#pragma once

#include <QString>
#include <QWidget>

#include <functional>

class QLabel;
class QWebEngineView;

namespace bidlark::gui {

// The browser pane: a web view created on first use (the first navigation), so that the
// program starts without the engine's helper processes and their memory. It only moves and
// reports: the program never reads the page shown; it takes the address and downloads what it
// needs itself.
//
// The navigation operations are virtual so that window tests can put in a pane that records
// addresses instead of starting the engine (see setFactory()).
class BrowserPane : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(BrowserPane)
public:
    using Factory = std::function<BrowserPane *(QWidget *parent)>;

    explicit BrowserPane(QWidget *parent = nullptr);
    ~BrowserPane() override;

    // The pane the program uses: the web view pane, or what the factory makes.
    static BrowserPane *create(QWidget *parent);
    // Replaces the pane create() makes; an empty factory restores the web view pane.
    static void setFactory(Factory factory);

    // The web view (object name "browser"), created by the first call; nullptr in a pane
    // without the engine.
    virtual QWebEngineView *browser();
    virtual bool isCreated() const { return m_view != nullptr; }

    virtual void NavigateTo(const QString &address);
    virtual void back();
    virtual void forward();
    virtual void reload();
    // The address shown (the control's location); empty before the first navigation.
    virtual QString locationUrl() const;
    // Whether back / forward have a page to go to.
    virtual bool canGoBack() const;
    virtual bool canGoForward() const;
    // Shows a short start text instead of a blank area until the first navigation (without
    // starting the engine).
    void setStartText(const QString &text);

signals:
    void statusTextChanged(const QString &text);
    // A navigation ended (also with the engine's own error page): the address it ended at.
    void navigationComplete(const QString &address);

private:
    QWebEngineView *m_view = nullptr;
    QLabel *m_start = nullptr;
};

} // namespace bidlark::gui
