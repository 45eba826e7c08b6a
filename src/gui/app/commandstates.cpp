/*
 * Maps a snapshot of the program's state to an enabled flag for each command name that follows the
 * state. It has no side effects, and its result is meant for CommandRegistry::applyEnabled.
 */
#include "gui/app/commandstates.h"

#include <QStringList>

namespace bidlark::gui {

QHash<QString, bool> EnabledCommands(const ProgramState &s)
{
    const bool browserPage = s.mainPage == MainPage::Browser;
    const bool itemsPage = s.mainPage == MainPage::Items;
    const bool catOrProd = s.node == SelectedNode::Category || s.node == SelectedNode::Product;
    const bool product = s.node == SelectedNode::Product;
    const bool jobs = s.updateBusy || s.harvestBusy;
    // The "Direct" harvest reads one list with the browser's client; updates may go on beside it.
    const bool listHarvest = s.harvestBusy && !s.directHarvest;

    QHash<QString, bool> on;
    for (const char *name :
         {"aNewProdukt", "aDeleteKategorie", "aEditKategorie", "aExportKat", "mnuFilterItems"})
        on.insert(QString::fromLatin1(name), catOrProd);
    // Saving needs the browser page, a nonzero item number in the browser's address, no harvest
    // running and no save waiting; quick save also needs a product selected.
    const bool save = browserPage && s.browserItemNumber != 0 && !s.harvestBusy && !s.saving;
    on.insert(QStringLiteral("aSaveItem"), save);
    on.insert(QStringLiteral("aQuickSaveItem"), save && product);
    for (const char *name : {"aNavRefresh", "aHome", "dfURL"})
        on.insert(QString::fromLatin1(name), browserPage);
    on.insert(QStringLiteral("aNavPrev"), browserPage && s.canGoBack);
    on.insert(QStringLiteral("aNavNext"), browserPage && s.canGoForward);
    on.insert(QStringLiteral("aNavGo"), browserPage && !s.address.isEmpty());
    on.insert(QStringLiteral("aEditItem"), s.rowSelected && catOrProd);
    on.insert(QStringLiteral("aDeleteItem"), s.rowSelected && catOrProd);
    on.insert(QStringLiteral("aItemInBrowser"), s.rowSelected);
    on.insert(QStringLiteral("aViewSellerItems"), s.rowSelected);
    // jobs is true while an update or a harvest runs, so aUpdateItems is off during either and
    // aCancelUpdate is on.
    on.insert(QStringLiteral("aUpdateItems"), catOrProd && !jobs);
    on.insert(QStringLiteral("aAutoUpdate"), !s.updateBusy && !listHarvest);
    on.insert(QStringLiteral("aUpdateAllClosed"), !s.updateBusy && !listHarvest);
    on.insert(QStringLiteral("aFindItem"), itemsPage && s.dataPage == DataPage::List && catOrProd);
    on.insert(QStringLiteral("aCancelUpdate"), jobs);
    on.insert(QStringLiteral("aSaveList"), s.hasBookmarks && !jobs && itemsPage);
    on.insert(QStringLiteral("mnuCancelFeedback"), s.feedbackBusy);
    on.insert(QStringLiteral("mnuFeedbackName"), !s.feedbackBusy);
    // The Direct list needs a product selected and an address containing "search.dll?", with no
    // harvest or save under way.
    on.insert(QStringLiteral("aDirectList"),
              !s.harvestBusy && !s.saving && s.address.contains(QLatin1String("search.dll?")) && product);
    return on;
}

} // namespace bidlark::gui
