#pragma once

#include "core/ebay/harvester.h"
#include "core/ebay/siteurls.h"
#include "core/ebay/updaterun.h"
#include "core/ebay/updateschedule.h"

#include <QDateTime>
#include <QObject>
#include <QString>

#include <functional>

class QTreeWidgetItem;
class TFrmMainBL2;

namespace bidlark {
class WebClient;
}

namespace bidlark::gui {

class BrowserPane;

// The eBay side of the main window: the browser pane and its commands, the update run with its
// timer, saving from the browser, bookmarks and harvesting. The window owns the state (flags,
// settings, widgets, actions) and calls in here from its command handlers; this class owns the
// two HTTP clients and the jobs, and sets the window's widgets as the jobs go.
class EbayController final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(EbayController)
public:
    explicit EbayController(TFrmMainBL2 &window);
    ~EbayController() override;

    // --- site addresses and browser ----------------------------------------------------------
    void SelectSiteUrls();
    const SiteUrls &siteUrls() const { return m_urls; }
    BrowserPane *browserPane() const { return m_pane; }
    // Creates the web view; the first navigation does it by itself.
    void ensureBrowser();
    QString browserLocation() const;
    void NavigateTo(const QString &address);
    void aNavPrevExecute();
    void aNavNextExecute();
    void aNavRefreshExecute();
    void aNavGoExecute();
    void aHomeExecute();
    void aItemInBrowserExecute();
    void aViewSellerItemsExecute();
    QString bookmarkUrl() const { return m_bookmarkUrl; }

    // --- update engine -------------------------------------------------------------------------
    // Starts an update run; `after` runs when it has ended (whatever the way), unless the end
    // closed the window.
    void UpdateItems(const QString &condition, std::function<void()> after = {});
    void aAutoUpdateExecute();
    void aUpdateAllClosedExecute();
    void aUpdateItemsExecute();
    void aUpdateItemExecute();
    void aCancelUpdateExecute();
    void SaveFromBrowser(bool quick);
    void aSaveItemExecute();
    void aQuickSaveItemExecute();
    // SaveFromBrowser waits for its page.
    bool isSaving() const { return m_saving; }
    void Timer1Timer();
    // The close protocol has cleared a continue flag: let the job stop soon.
    void closeRequested();
    // The window shuts down: a save still waiting for its page is given up, so it never goes on
    // against the closed database or opens its dialog after the window has gone.
    void shutDown();

    // --- bookmarks and harvesting ------------------------------------------------------------
    void ppmTvPopup();
    void mnuSaveURLClick();
    void mnuBrowseURLClick();
    void mnuSaveListClick(int tag);
    void mnuSaveKatListClick();
    void aSaveListExecute();
    void pbDirectListClick();
    void FillBookmarkList();
    void ppmlvBookmarkPopup();
    void mnuDelBookmarkClick();
    void mnuBrowseURL2Click();

    // For tests: the clients, the jobs and the schedule.
    WebClient &httpi() const { return *m_httpi; }
    WebClient &httpUpdatei() const { return *m_httpUpdatei; }
    UpdateRun &updateRun() const { return *m_updateRun; }
    Harvester &harvester() const { return *m_harvester; }
    // Where the timer and the update conditions take "now" from (tests move the clock).
    void setClock(std::function<QDateTime()> clock) { m_clock = std::move(clock); }

signals:
    // SaveFromBrowser has finished, whatever the outcome.
    void saveFinished();
    // An update run or a harvest has run its end steps.
    void updateFinished();
    void harvestFinished();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void onStatusText(const QString &text);
    void onNavigationComplete(const QString &address);
    void onUpdateStarted();
    void showProgress(int percent, const QString &label);
    void onUpdateFinished();
    void onHarvestFinished();
    void startHarvest(const QList<HarvestBookmark> &bookmarks, bool direct);
    bool canStartHarvest() const;
    void rememberHarvestNode();
    void showStrip();
    void hideStrip();
    void restoreSaveState();
    void showSaveCaption(qint64 number);
    QTreeWidgetItem *selectedBookmarkRow() const;
    bool alarmListShown() const;
    QString text(int id) const;

    TFrmMainBL2 &w;
    WebClient *m_httpi;
    WebClient *m_httpUpdatei;
    UpdateRun *m_updateRun;
    Harvester *m_harvester;
    BrowserPane *m_pane = nullptr;
    QObject *m_addressField = nullptr; // dfURL, whose Enter key this class takes
    SiteUrls m_urls;
    UpdateSchedule m_schedule;
    std::function<QDateTime()> m_clock;
    std::function<void()> m_afterUpdate;
    QString m_bookmarkUrl;
    // The tree node selected when a harvest started, refreshed at its end.
    qint64 m_harvestNodeId = 0;
    int m_harvestNodeKind = 0;
    bool m_directHarvest = false;
    bool m_saving = false;
};

} // namespace bidlark::gui
