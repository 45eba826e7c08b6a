// The program's commands and menus. Captions are the German form defaults; the language pack
// replaces them (caption and hint ids). Menus list their entries by name.
#include "gui/app/commandregistry.h"

namespace bidlark::gui {

// Returns a reference to a function-local static, built once on the first call and shared by every
// caller after that.
const QList<CommandEntry> &programCommands()
{
    // Entries are filled by position in the order name, caption, captionId, icon, shortcut,
    // hintId, tag, checkable, and the fields left out keep their defaults. For example,
    // {"mnuAutomoveRegion", "Region", 1330, nullptr, {}, 0, 1} has no icon, no shortcut, no hint
    // and tag 1. aFilter is the only entry that sets checkable. Because the registry asserts on a
    // repeated name, a command that appears in two places gets a second name with the same
    // captionId: mnuBrowseURL2 reuses 1161, and mnuTBAbout reuses mnuAbout's 1052.
    static const QList<CommandEntry> commands = {
        // Browser
        {"aNavPrev", "Zurück", 1009, "nav_prev", {}, 2009},
        {"aNavNext", "Vorwärts", 1008, "nav_next", {}, 2008},
        {"aNavRefresh", "Aktualisieren", 1013, "nav_refresh", Qt::Key_F5, 2013},
        {"aNavGo", "Adresse", 1010, "nav_go", {}, 2010},
        {"aHome", "Home", 1021, "home", {}, 2021},
        {"aSaveItem", "Speichern", 1011, "save_item", Qt::Key_F2, 2011},
        {"aQuickSaveItem", "Sofortspeichern", 1199, "quick_save", QKeySequence(Qt::CTRL | Qt::Key_F2)},
        {"aItemInBrowser", "Item im Browser anzeigen", 1113, "item_in_browser"},
        {"aViewSellerItems", "Alle Artikel des Verkäufers anzeigen", 1134, "seller_items"},
        // Item store
        {"aEditItem", "Item Ändern", 1014, "edit_item"},
        {"aDeleteItem", "Item Löschen", 1015, "delete_item", Qt::Key_Delete},
        {"aNewKategorie", "Neue Kategorie", 1016, "new_category"},
        {"mnuNewKategorie", "Neue Kategorie", 1012, "new_category"},
        {"aNewProdukt", "Neues Produkt", 1017, "new_product"},
        {"aEditKategorie", "Kategorie ändern", 1018, "edit_category"},
        {"aDeleteKategorie", "Kategorie löschen", 1019, "delete_category"},
        {"aFindItem", "Suchen", 1158, "find", QKeySequence(Qt::CTRL | Qt::Key_F)},
        {"mnuFullCollapse", "FullCollapse", 1172},
        {"mnuAutomoveRegion", "Region", 1330, nullptr, {}, 0, 1},
        {"mnuAutomoveCountry", "Country", 1329, nullptr, {}, 0, 2},
        {"mnuAutomoveSeller", "Seller", 1331, nullptr, {}, 0, 3},
        {"mnuAutomoveTitle", "Title", 1332, nullptr, {}, 0, 4},
        // Update run
        {"aAutoUpdate", "DB Update", 1020, "auto_update", {}, 2020},
        {"aUpdateAllClosed", "aUpdateAllClosed", 1173, "update_all_closed"},
        {"aUpdateItems", "Update Items", 1118, "update_items"},
        {"aUpdateItem", "Update Item", 1119, "update_item"},
        {"aCancelUpdate", "Cancel Update", 1135, "cancel_update"},
        // Bookmarks and harvesting
        {"aSaveList", "Liste speich.", 1205, "save_list", {}, 2205},
        {"aDirectList", "Direct", 1338, "direct_list"},
        {"mnuSaveURL", "URL speichern", 1160},
        {"mnuBrowseURL", "Zur URL browsen", 1161},
        {"mnuSaveList", "Artikel des Lesezeichen  speichern", 1192, nullptr, {}, 0, 1},
        {"mnuSaveKatList", "Artikel der Lesezeichen speichern", 1206},
        {"mnuDelBookmark", "Löschen", 1224, nullptr, Qt::Key_Delete},
        {"mnuBrowseURL2", "Zur URL browsen", 1161},
        {"mnuSaveList2", "Artikel des Lesezeichen  speichern", 1192, nullptr, {}, 0, 2},
        // Analysis
        {"aFilter", "Filter on", 1326, "filter", {}, 0, 0, true},
        {"mnuFilterItems", "Items filtern", 1136, "filter"},
        {"mnuAuswFilter", "Filter...", 1278, "filter"},
        {"mnuPrintAuswert", "Drucken", 1262, nullptr, {}, 0, 1},
        {"mnuPreviewAuswert", "Druckvorschau", 1263, nullptr, {}, 0, 2},
        {"mnuPdfAuswert", "Als PDF speichern...", 4300, nullptr, {}, 0, 3},
        {"mnuSaveChart", "Grafik als Bild speichern...", 4352},
        // Alerts
        {"mnuAlarmSet", "Alarm einstellen...", 4001, "tv:14"},
        {"mnuWatchItem", "Item Beobachten", 1268, "tv:18"},
        // Extras
        {"mnuFeedback", "Feedback", 1284},
        {"mnuFeedbackName", "Bewertungen einlesen...", 4002},
        {"mnuCancelFeedback", "Cancel Feedback", 1308},
        {"mnuClCopy", "Kopieren", 1340, nullptr, {}, 0, 1},
        {"mnuClView", "Ansehen", 1341, nullptr, {}, 0, 2},
        // Exchange
        {"aExportKat", "Export", 1178, "export"},
        {"aExportAsDb", "Export as DB", 1201, "export_db"},
        {"mnuExportDB", "DB Exportieren", 1179, "export"},
        {"mnuImportFromDb", "Import...", 0, "import_db"},
        // Program
        {"mnuOptions", "Optionen...", 1066, "options"},
        {"mnuLookForUpdate", "Nach neuer Version suchen", 1144},
        {"mnuClose", "Beenden", 1002, nullptr, QKeySequence(QKeySequence::Quit)},
        {"mnuHlpThema", "Hilfethemen", 1076, "help", Qt::Key_F1},
        {"mnuAbout", "Info", 1052, "about"},
        {"mnuRestore", "Wiederherstellen", 1309},
        {"mnuTBAbout", "Info", 1052, "about"},
        {"mnuTBClose", "Beenden", 1002},
    };
    // The same list object is returned on every call.
    return commands;
}

// The registry resolves items while each menu is added, so mnuAutomove and mnuCompareList must
// stay ahead of ppmLv. Moved after it, their names would be looked up as actions and hit the
// assertion. Popups have an empty title and titleId 0, so their menu action gets no "Item" name
// and applyLanguage leaves them alone.
const QList<MenuEntry> &programMenus()
{
    // Submenus come before the menus that hold them.
    static const QList<MenuEntry> menus = {
        {"mnuFile",
         "&Datei",
         1001,
         {"mnuOptions", "-", "mnuLookForUpdate", "-", "mnuExportDB", "mnuImportFromDb", "-", "mnuClose"}},
        {"mnuBrowser",
         "&Browser",
         1003,
         {"aNavPrev", "aNavNext", "aNavRefresh", "-", "aSaveItem", "aQuickSaveItem"}},
        {"mnuEdit",
         "Bearbeiten",
         1022,
         {"aEditItem", "aDeleteItem", "-", "aNewKategorie", "aNewProdukt", "aEditKategorie",
          "aDeleteKategorie", "-", "aFindItem", "-", "aAutoUpdate", "aUpdateAllClosed", "aCancelUpdate",
          "mnuCancelFeedback", "-", "mnuFeedbackName"}},
        {"mnuHelp", "&Hilfe", 1051, {"mnuHlpThema", "-", "mnuAbout"}},
        {"ppmTv",
         "",
         0,
         {"mnuNewKategorie", "aNewProdukt", "aEditKategorie", "aDeleteKategorie", "-", "aUpdateItems", "-",
          "mnuSaveURL", "mnuBrowseURL", "mnuSaveList", "mnuSaveKatList", "-", "mnuFullCollapse", "-",
          "aExportKat", "aExportAsDb", "mnuAlarmSet"}},
        {"mnuAutomove",
         "Automove items",
         1328,
         {"mnuAutomoveRegion", "mnuAutomoveCountry", "mnuAutomoveSeller", "mnuAutomoveTitle"}},
        {"mnuCompareList", "Vergleichsliste für eBay", 1339, {"mnuClCopy", "mnuClView"}},
        {"ppmLv",
         "",
         0,
         {"aEditItem", "aDeleteItem", "mnuAutomove", "-", "mnuWatchItem", "-", "aItemInBrowser",
          "aViewSellerItems", "-", "aUpdateItem", "-", "mnuFilterItems", "-", "mnuCompareList", "-",
          "mnuFeedback", "-", "aFindItem"}},
        {"ppmlvBookmark", "", 0, {"mnuDelBookmark", "mnuBrowseURL2", "mnuSaveList2"}},
        {"ppmAuswert", "", 0, {"mnuPrintAuswert", "mnuPreviewAuswert", "mnuPdfAuswert", "-", "mnuAuswFilter"}},
        {"ppmChart", "", 0, {"mnuSaveChart"}},
        {"ppmTaskbar", "", 0, {"mnuRestore", "-", "mnuTBAbout", "-", "mnuTBClose"}},
    };
    // Like the commands, the menu table is built once and then shared.
    return menus;
}

} // namespace bidlark::gui
