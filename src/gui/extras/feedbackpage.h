#pragma once

#include "gui/app/featurepage.h"

class QTreeWidget;

namespace bidlark::gui {

// The feedback reader: the page `tabFeedback` with `lvFeedback` (shown only while a reading is
// in front) and the feedback commands; the reading job reports to the job coordinator.
class FeedbackPage final : public FeaturePage
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FeedbackPage)

public:
    explicit FeedbackPage(Services &services, QObject *parent = nullptr);

    QList<PageTab> tabs() override;
    void start() override;
    void applyLanguage() override;

private:
    QWidget *m_tab = nullptr;
    QTreeWidget *m_list = nullptr;
};

} // namespace bidlark::gui
