#include "gui/app/optionspage.h"

#include "core/app/settings.h"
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
    services.commands().onTriggered(QStringLiteral("mnuOptions"), this, [this] { ShowOptions(0); });
}

OptionsPage::~OptionsPage() = default;

QList<ColumnOption> OptionsPage::itemListColumns() const
{
    QList<ColumnOption> columns;
    const ItemListView *lv = m_store.list();
    const QAbstractItemModel *model = lv->model();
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
    dlg.setHomeUrls(HomeUrlChoices(m_services.db()));
    dlg.setPage(page);
    dlg.ApplyLanguage(m_services.hasLanguage() ? m_services.textFunction() : std::function<QString(int)>());
    dlg.load(settings, itemListColumns());
    m_dialog = &dlg;
    const auto forget = qScopeGuard([this] { m_dialog = nullptr; });
    QTimer::singleShot(0, &dlg, [this, &dlg] { emit dialogShown(&dlg); });
    if (dlg.exec() != QDialog::Accepted)
        return;

    if (m_hooks.changeLanguage)
        m_hooks.changeLanguage(dlg.chosenLanguage());
    dlg.store(settings);
    m_browser.SelectSiteUrls();
    if (m_hooks.refreshDataPage)
        m_hooks.refreshDataPage();

    ColumnListsFromOptions(dlg.columnOptions(), &settings.lvSequence, &settings.lvVisible);
    // A new order gives the columns new captions: the pack names them by tag.
    if (m_store.controller()->ApplyColumnOptions(settings.lvSequence, settings.lvVisible) &&
        m_services.hasLanguage())
        m_store.applyLanguage();
    m_services.host().refreshCommandStates();
}

} // namespace bidlark::gui
