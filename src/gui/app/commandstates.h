#pragma once

#include <QHash>
#include <QString>

namespace bidlark::gui {

// The pages of the outer page control, in their index order.
enum class MainPage { Browser = 0, Items = 1, Overview = 2 };
// The pages of the inner page control (beside the tree), in their index order.
enum class DataPage { List = 0, Statistics = 1, Charts = 2, Alarms = 3, Bookmarks = 4, Feedback = 5 };

// What is selected in the category tree.
enum class SelectedNode { None, Alarm, Watched, Category, Product };

// Everything the enabled state of the commands depends on.
struct ProgramState
{
    MainPage mainPage = MainPage::Items;
    DataPage dataPage = DataPage::List;
    SelectedNode node = SelectedNode::None;
    bool rowSelected = false;     // a row of the item list is selected
    bool hasBookmarks = false;    // the selected node has a bookmark address
    qint64 browserItemNumber = 0; // the item number the browser's address names
    QString address;              // the address field's text
    bool canGoBack = false;       // the browser has pages to go back / forward to
    bool canGoForward = false;
    bool saving = false; // a save from the browser waits for its page
    bool updateBusy = false;
    bool harvestBusy = false;
    bool directHarvest = false; // the harvest running is the one of the "Direct" button
    bool feedbackBusy = false;

    bool operator==(const ProgramState &) const = default;
};

// The commands whose enabled state follows the program's state, each with that state. Commands
// not named here are always enabled, or set by their popup when it opens.
QHash<QString, bool> EnabledCommands(const ProgramState &state);

} // namespace bidlark::gui
