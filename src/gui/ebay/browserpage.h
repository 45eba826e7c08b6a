#pragma once

#include "core/ebay/siteurls.h"
#include "gui/app/featurepage.h"

#include <QString>

class QLineEdit;
class QWidget;

namespace bidlark {
class WebClient;
struct FetchResult;
} // namespace bidlark

namespace bidlark::gui {

class BrowserPane;
class StorePage;

// The browser page `tabBrowser`: the browser pane, the address field `dfURL`, the navigation
// commands, and saving the item on screen (`aSaveItem`, `aQuickSaveItem`), which downloads the
// item's page again and opens the item save dialog. It also chooses the site addresses the
// other eBay features use.
class BrowserPage final : public FeaturePage
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(BrowserPage)

public:
    BrowserPage(Services &services, StorePage &store, QObject *parent = nullptr);
    ~BrowserPage() override;

    QList<PageTab> tabs() override;
    void start() override;
    void applyLanguage() override;
    void contributeState(ProgramState &state) const override;
    void shutDown() override;

    // The address field, which the window puts into its address band.
    QLineEdit *addressField() const { return m_address; }
    BrowserPane *browserPane() const { return m_pane; }
    // The client that saves from the browser; the harvest uses it too, never both at once.
    WebClient &client() const { return *m_httpi; }

    void SelectSiteUrls();
    // The text the pane shows before the first page: it names the home address.
    void showStartText();
    const SiteUrls &siteUrls() const { return m_urls; }
    // Creates the web view; the first navigation does it by itself.
    void ensureBrowser();
    QString browserLocation() const;
    void NavigateTo(const QString &address);
    // Shows the browser page with the address in the field and goes there.
    void showAddress(const QString &address);

    void SaveFromBrowser(bool quick);
    bool isSaving() const { return m_saving; }
    qint64 browserItemNumber() const { return m_itemNumber; }
    QString lastProductName() const { return m_lastProductName; }

signals:
    // SaveFromBrowser has finished, whatever the outcome.
    void saveFinished();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void onNavigationComplete(const QString &address);
    void showSaveCaption(qint64 number);
    void restoreSaveState();
    void onSavePage(const FetchResult &result, bool quick, bool stored, qint64 number);
    QString textOr(int id, const QString &fallback) const;

    StorePage &m_store;
    QWidget *m_tab = nullptr;
    BrowserPane *m_pane = nullptr;
    QLineEdit *m_address = nullptr;
    WebClient *m_httpi = nullptr;
    SiteUrls m_urls;
    QString m_lastProductName;
    qint64 m_itemNumber = 0;
    bool m_saving = false;
};

} // namespace bidlark::gui
