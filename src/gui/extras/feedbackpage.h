#pragma once

#include "core/extras/feedbackreader.h"
#include "gui/app/featurepage.h"

class QLabel;
class QTreeWidget;

namespace bidlark::gui {

class StorePage;

// The feedback reader: the page `tabFeedback` (hidden until the first reading) with the summary
// labels and `lvFeedback` inside `panelFLoad`, which shows the progress while the list is
// hidden; the commands "Bewertungen einlesen...", "Feedback" (the seller of the selected item)
// and "Cancel Feedback". The reading job reports to the job coordinator.
class FeedbackPage final : public FeaturePage
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FeedbackPage)

public:
    FeedbackPage(Services &services, StorePage &store, QObject *parent = nullptr);
    ~FeedbackPage() override;

    QList<PageTab> tabs() override;
    void start() override;
    void applyLanguage() override;
    void shutDown() override;

    FeedbackReader &reader() const { return *m_reader; }

    // Reads the member's feedback into the list; an empty name reads the seller of the item
    // selected in the item list, and nothing when no item is selected.
    void ReadFeedback(const QString &memberName);
    // The header click: the same column flips the direction, another sorts ascending.
    void lvFeedbackColumnClick(int column);
    int sortColumn() const { return m_sortColumn; }
    int sortDirection() const { return m_sortDirection; }

signals:
    // A reading has run its end steps.
    void readingFinished();

private:
    void mnuFeedbackNameClick();
    void mnuFeedbackClick();
    void addRows(const QList<FeedbackEntry> &entries);
    void onFinished();
    void sortRows();
    void showCounts();

    StorePage &m_store;
    FeedbackReader *m_reader;
    QWidget *m_tab = nullptr;
    QTreeWidget *m_list = nullptr;
    QLabel *m_panel = nullptr;
    QLabel *m_title = nullptr;
    QLabel *m_praise = nullptr;
    QLabel *m_neutral = nullptr;
    QLabel *m_complaint = nullptr;
    int m_sortColumn = -1;
    int m_sortDirection = -1;
};

} // namespace bidlark::gui
