#pragma once

#include "gui/app/commandstates.h"

#include <QIcon>
#include <QList>
#include <QObject>
#include <QString>

class QWidget;

namespace bidlark {
struct Settings;
}

namespace bidlark::gui {

class Services;

// A page the window shows in one of its page controls.
struct PageTab
{
    bool mainPage;   // the outer page control; else the inner one beside the tree
    int index;       // its place there (MainPage / DataPage value)
    QWidget *widget; // named as the program has always named it (tabGrid, tabStatistik, ...)
    QString caption; // before a language pack names it
    int captionId;   // 0: the caption stays
    QIcon icon;
};

// One feature of the window: it builds and owns its widgets, connects its commands (by name,
// from the command registry) and runs its jobs; the window places the pages it hands over and
// calls these hooks at the right moments.
class FeaturePage : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FeaturePage)

public:
    explicit FeaturePage(Services &services, QObject *parent = nullptr)
        : QObject(parent), m_services(services)
    {
    }

    // The pages this feature shows.
    virtual QList<PageTab> tabs() { return {}; }
    // Start-up, after the settings are read and the database is open.
    virtual void start() {}
    // The language pack is (re)loaded.
    virtual void applyLanguage() {}
    // What this feature adds to the state the commands follow.
    virtual void contributeState(ProgramState &) const {}
    // The commands' enabled state has just been applied (idle time and state changes).
    virtual void commandStatesApplied() {}
    // A page of the outer or inner page control came to the front.
    virtual void mainPageShown(MainPage) {}
    virtual void dataPageShown(DataPage) {}
    // The 10-second timer, in the order the pages were added.
    virtual void timerTick() {}
    // Shutdown: the settings this feature keeps, and letting go of what is under way.
    virtual void collectSettings(Settings &) const {}
    virtual void shutDown() {}

protected:
    Services &m_services;
};

} // namespace bidlark::gui
