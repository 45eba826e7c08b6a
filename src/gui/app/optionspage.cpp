/*
 * Registers the options command and runs the options dialog modally. The dialog is filled from the
 * site table, the settings and the item list's columns. On OK, the new language, site rows,
 * settings and column layout are stored, then the browser, data page and command states are
 * refreshed. m_dialog points at the stack dialog only while exec runs, so a second request in that
 * time returns at once.
 */
#include "gui/app/optionspage.h"

#include "core/app/settings.h"
#include "core/app/textformat.h"
#include "core/app/textids.h"
#include "core/app/userinterface.h"
#include "core/ebay/siteurls.h"
#include "gui/app/commandregistry.h"
#include "gui/app/services.h"
#include "gui/app/tdlgoptions.h"
#include "gui/ebay/browserpage.h"
#include "gui/store/itemlistview.h"
#include "gui/store/storecontroller.h"
#include "gui/store/storepage.h"

#include <QAbstractItemModel>
#include <QScopeGuard>
#include <QTimer>

namespace bidlark::gui {

OptionsPage::OptionsPage(Services &services, StorePage &store, BrowserPage &browser, WindowHooks hooks,
                         QObject *parent)
    : FeaturePage(services, parent), m_store(store), m_browser(browser), m_hooks(std::move(hooks))
{
    // The menu command always opens the dialog on its first page.
    services.commands().onTriggered(QStringLiteral("mnuOptions"), this, [this] { ShowOptions(0); });
}

OptionsPage::~OptionsPage() = default;

QList<ColumnOption> OptionsPage::itemListColumns() const
{
    QList<ColumnOption> columns;
    const ItemListView *lv = m_store.list();
    const QAbstractItemModel *model = lv->model();
    // Column 0 is skipped; each other column takes its tag from the UserRole header data and its
    // caption from the DisplayRole header data.
    for (int c = 1; c < model->columnCount(); ++c) {
        ColumnOption o;
        o.tag = model->headerData(c, Qt::Horizontal, Qt::UserRole).toInt();
        o.caption = model->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
        o.shown = !lv->isColumnHidden(c);
        columns << o;
    }
    return columns;
}

void OptionsPage::ShowOptions(int page)
{
    if (m_dialog)
        return;
    Settings &settings = m_services.settings();
    TDlgOptions dlg(m_services.host().dialogParent(), m_services.ui(), m_hooks.runtimeFolder);
    QList<SiteRow> sites;
    QString readError;
    // A read failure only shows the message; the dialog still opens with whatever rows were
    // listed.
    if (!ListSiteRows(m_services.db(), &sites, &readError))
        m_services.ui().showPlainMessage(readError);
    dlg.setSiteRows(sites);
    dlg.setPage(page);
    dlg.ApplyLanguage(m_services.hasLanguage() ? m_services.textFunction() : std::function<QString(int)>());
    dlg.load(settings, itemListColumns());
    m_dialog = &dlg;
    // Clears m_dialog on every return, including Cancel, since dlg dies with this frame.
    const auto forget = qScopeGuard([this] { m_dialog = nullptr; });
    // The zero-delay timer runs inside exec's event loop, so listeners get the dialog already
    // shown.
    QTimer::singleShot(0, &dlg, [this, &dlg] { emit dialogShown(&dlg); });
    if (dlg.exec() != QDialog::Accepted)
        return;

    if (m_hooks.changeLanguage)
        m_hooks.changeLanguage(dlg.chosenLanguage());
    // The sites first: the home address chosen may be one just edited.
    const QList<SiteRow> edited = dlg.siteRows();
    QString storeError;
    const bool sitesStored =
        StoreSiteRows(m_services.db(), dlg.siteRowsBefore(), edited, &storeError, m_services.textFunction());
    // The settings are stored even when the site rows were not.
    dlg.store(settings);
    if (!sitesStored) {
        m_services.ui().showMessageBox(
            FormatText(m_services.text(TextId::SitesNotStored).isEmpty()
                           ? QStringLiteral("The site addresses could not be stored: %s")
                           : m_services.text(TextId::SitesNotStored),
                       {storeError}),
            m_services.text(TextId::CaptionError), MbError);
        // The table keeps the old home addresses: so does the choice.
        const QList<SiteRow> &before = dlg.siteRowsBefore();
        // Rows are paired by index. Example: row 1 changed from a to b and b became the default,
        // so the default goes back to a.
        for (qsizetype r = 0; r < edited.size() && r < before.size(); ++r) {
            if (edited.at(r).homeUrl == settings.defaultURL && before.at(r).homeUrl != settings.defaultURL) {
                settings.defaultURL = before.at(r).homeUrl;
                break;
            }
        }
    }
    m_browser.SelectSiteUrls();
    m_browser.showStartText();
    if (m_hooks.refreshDataPage)
        m_hooks.refreshDataPage();

    // The settings hold the new order and visibility before the controller applies them.
    ColumnListsFromOptions(dlg.columnOptions(), &settings.lvSequence, &settings.lvVisible);
    // A new order gives the columns new captions: the pack names them by tag.
    if (m_store.controller()->ApplyColumnOptions(settings.lvSequence, settings.lvVisible) &&
        m_services.hasLanguage())
        m_store.applyLanguage();
    m_services.host().refreshCommandStates();
}

} // namespace bidlark::gui
