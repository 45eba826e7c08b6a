// The main window's texts from the language pack.
#include "gui/app/tfrmmainbl2.h"

#include <QAbstractItemModel>
#include <QAction>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeView>
#include <QTreeWidget>

#include <functional>
#include <utility>
#include <vector>

using namespace bidlark;

namespace {

// Alignment of an item list column by its tag; other tags keep the alignment they have.
bool alignmentForTag(int tag, Qt::Alignment *alignment)
{
    // Tags 1 to 19 each map to one of three alignments. Tag 0 and tags above 19 return false and
    // leave the caller's value untouched.
    switch (tag) {
    case 1: case 5: case 6: case 12: case 13: case 14: case 15: case 16: case 18: case 19:
        *alignment = Qt::AlignLeft | Qt::AlignVCenter;
        return true;
    case 2: case 10: case 11: case 17:
        *alignment = Qt::AlignCenter;
        return true;
    case 3: case 4: case 7: case 8: case 9:
        *alignment = Qt::AlignRight | Qt::AlignVCenter;
        return true;
    default:
        return false;
    }
}

void setColumnTitles(QTreeWidget *list, int base, const TFrmMainBL2 &w)
{
    QTreeWidgetItem *header = list->headerItem();
    for (int i = 0; i < list->columnCount(); ++i)
        header->setText(i, w.LangText(base + i));
}

} // namespace

void TFrmMainBL2::LoadLanguage()
{
    // The old pack is released before loading, so a failed load leaves m_language empty instead of
    // keeping the previous pack.
    m_language.reset();
    auto pack = std::make_unique<Language>();
    // A missing pack leaves every caption as it is and every text empty, and Qt's dialogs in
    // their own English.
    if (!pack->load(Language::packFile(m_config.runtimeFolder, settings.language))) {
        m_qtTranslation.remove();
        return;
    }
    m_language = std::move(pack);
    // The Qt dialog translation is installed with the pack's text 4000 as its argument, so it
    // changes together with the pack.
    m_qtTranslation.install(LangText(4000));

    applyMainTexts();

    monthNames = splitCommaText(LangText(1111));
    // A text with too few comma parts is replaced by empty names, so later indexing by month 0 to
    // 11 stays in range.
    if (monthNames.size() < 12)
        monthNames = QStringList(12, QString());
    // Same guard for the seven weekdays, indexed 0 to 6.
    weekdayNames = splitCommaText(LangText(1112));
    if (weekdayNames.size() < 7)
        weekdayNames = QStringList(7, QString());

    // setItemListColumns also pushes the new header to the item model; applyListTitles then
    // retitles the other lists.
    setItemListColumns();
    applyListTitles();

    const std::vector<std::pair<int, QAction *>> hints = {
        {2009, aNavPrev}, {2008, aNavNext}, {2011, aSaveItem}, {2010, aNavGo},
        {2013, aNavRefresh}, {2021, aHome}, {2020, aAutoUpdate}, {2205, aSaveList}};
    for (const auto &[id, action] : hints)
        action->setToolTip(LangText(id));
    // The filter button's caption and hint are texts of the pack too.
    UpdateFilterButton();
}

void TFrmMainBL2::applyMainTexts()
{
    using Setter = std::function<void(const QString &)>;
    // Each helper wraps a widget in a Setter, so the table below can pair every text id with the
    // call that applies it.
    const auto act = [](QAction *a) { return Setter([a](const QString &t) { a->setText(t); }); };
    const auto menu = [](QMenu *m) { return Setter([m](const QString &t) { m->setTitle(t); }); };
    const auto tab = [](QTabWidget *pages, QWidget *page) {
        // The tab is looked up by its page when the text is applied, so the tab's position in the
        // widget does not matter.
        return Setter([pages, page](const QString &t) { pages->setTabText(pages->indexOf(page), t); });
    };
    // both lets one text feed two entries, such as a main menu item and its notification-icon
    // twin.
    const auto both = [](Setter a, Setter b) {
        return Setter([a, b](const QString &t) {
            a(t);
            b(t);
        });
    };

    const std::vector<std::pair<int, Setter>> texts = {
        {1001, menu(mnuFile)},
        {1002, both(act(mnuClose), act(mnuTBClose))},
        {1003, menu(mnuBrowser)},
        {1004, tab(pageMain, tabBrowser)},
        {1005, tab(pageMain, tabData)},
        {1006, tab(pageData, tabGrid)},
        {1007, tab(pageData, tabStatistik)},
        {1008, act(aNavNext)},
        {1009, act(aNavPrev)},
        {1010, act(aNavGo)},
        {1011, act(aSaveItem)},
        {1012, act(mnuNewKategorie)},
        {1013, act(aNavRefresh)},
        {1014, act(aEditItem)},
        {1015, act(aDeleteItem)},
        {1016, act(aNewKategorie)},
        {1017, act(aNewProdukt)},
        {1018, act(aEditKategorie)},
        {1019, act(aDeleteKategorie)},
        {1020, act(aAutoUpdate)},
        {1021, act(aHome)},
        {1022, menu(mnuEdit)},
        {1051, menu(mnuHelp)},
        {1052, both(act(mnuAbout), act(mnuTBAbout))},
        {1066, act(mnuOptions)},
        {1076, act(mnuHlpThema)},
        {1077, tab(pageData, tabChart)},
        {1113, act(aItemInBrowser)},
        {1114, [this](const QString &t) { lblCurrency->setText(t); }},
        {1118, act(aUpdateItems)},
        {1119, act(aUpdateItem)},
        {1121, [this](const QString &t) { lblUpdate->setText(t); }},
        {1134, act(aViewSellerItems)},
        {1135, act(aCancelUpdate)},
        {1136, act(mnuFilterItems)},
        {1144, act(mnuLookForUpdate)},
        {1158, act(aFindItem)},
        {1159, tab(pageMain, tabUebersicht)},
        {1160, act(mnuSaveURL)},
        {1161, both(act(mnuBrowseURL), act(mnuBrowseURL2))},
        {1172, act(mnuFullCollapse)},
        {1173, act(aUpdateAllClosed)},
        {1178, act(aExportKat)},
        {1179, act(mnuExportDB)},
        {1192, both(act(mnuSaveList), act(mnuSaveList2))},
        {1199, act(aQuickSaveItem)},
        {1201, act(aExportAsDb)},
        {1205, act(aSaveList)},
        {1206, act(mnuSaveKatList)},
        {1222, tab(pageData, tabAlarme)},
        {1223, tab(pageData, tabBookmark)},
        {1224, act(mnuDelBookmark)},
        {1262, act(mnuPrintAuswert)},
        {1263, act(mnuPreviewAuswert)},
        {1268, act(mnuWatchItem)},
        {1278, act(mnuAuswFilter)},
        {1284, act(mnuFeedback)},
        {1308, act(mnuCancelFeedback)},
        {1309, act(mnuRestore)},
        {1328, menu(mnuAutomove)},
        {1329, act(mnuAutomoveCountry)},
        {1330, act(mnuAutomoveRegion)},
        {1331, act(mnuAutomoveSeller)},
        {1332, act(mnuAutomoveTitle)},
        {1338, [this](const QString &t) { pbDirectList->setText(t); }},
        {1339, menu(mnuCompareList)},
        {1340, act(mnuClCopy)},
        {1341, act(mnuClView)},
        // Texts of our own (4000 on) for entries that came with a fixed caption before.
        {4001, act(mnuAlarmSet)},
        {4002, act(mnuFeedbackName)},
    };
    for (const auto &[id, set] : texts)
        set(LangText(id));
}

void TFrmMainBL2::setItemListColumns()
{
    for (int c = 0; c < kItemListColumns; ++c) {
        ListColumn &col = m_lvColumns[c];
        // Column 0 is fixed: it always gets caption 1023 and keeps the tag and alignment it
        // already has.
        if (c == 0) {
            col.caption = LangText(1023);
            continue;
        }
        // A hand-edited order entry that is no number reads as tag 0.
        const int tag = columnSequence.value(c - 1).trimmed().toInt();
        col.caption = LangText(1023 + tag);
        col.tag = tag;
        alignmentForTag(tag, &col.alignment);
    }
    applyItemListHeader();
}

void TFrmMainBL2::applyItemListHeader()
{
    QAbstractItemModel *model = lv->model();
    if (!model)
        return;
    // The model may have fewer columns than the table, so only the columns both have get header
    // data.
    const int n = qMin(kItemListColumns, model->columnCount());
    for (int c = 0; c < n; ++c) {
        const ListColumn &col = m_lvColumns.at(c);
        model->setHeaderData(c, Qt::Horizontal, col.caption, Qt::DisplayRole);
        // The tag sits under UserRole, so the header tells which data a column shows, whatever its
        // position.
        model->setHeaderData(c, Qt::Horizontal, col.tag, Qt::UserRole);
        model->setHeaderData(c, Qt::Horizontal, QVariant::fromValue(col.alignment), Qt::TextAlignmentRole);
    }
}

void TFrmMainBL2::applyListTitles()
{
    setColumnTitles(lvStat, 1079, *this);
    // The chart selector's rows take texts 1101 onward, one per row in list order.
    for (int i = 0; i < lvSelStat->count(); ++i)
        lvSelStat->item(i)->setText(LangText(1101 + i));
    setColumnTitles(lvAlarm, 1225, *this);
    setColumnTitles(lvBookmark, 1236, *this);
    setColumnTitles(lvFeedback, 1290, *this);
}

void TFrmMainBL2::ChangeLanguage(const QString &name)
{
    // Choosing the current language again reloads nothing.
    if (name == settings.language)
        return;
    settings.language = name;
    LoadLanguage();
    // The tree's first top-level node gets text 1220, since LoadLanguage does not touch tree
    // nodes.
    if (QTreeWidgetItem *first = tv->topLevelItem(0))
        first->setText(0, LangText(1220));
    for (int c = 0; c < kItemListColumns; ++c)
        if (!lv->isColumnHidden(c) && lv->columnWidth(c) > 0)
            lv->resizeColumnToContents(c);
}
