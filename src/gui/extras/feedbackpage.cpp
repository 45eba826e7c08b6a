#include "gui/extras/feedbackpage.h"

#include "core/app/textids.h"
#include "gui/app/commandregistry.h"
#include "gui/app/jobcoordinator.h"
#include "gui/app/listwidgets.h"
#include "gui/app/services.h"

#include <QTreeWidget>

namespace bidlark::gui {

FeedbackPage::FeedbackPage(Services &services, QObject *parent) : FeaturePage(services, parent)
{
    m_tab = makePage("tabFeedback");
    m_list = makeColumnList(m_tab, "lvFeedback",
                            {QStringLiteral("Bewertung"), QStringLiteral("S/B"), QStringLiteral("Text"),
                             QStringLiteral("Datum"), QStringLiteral("Bewerter"), QStringLiteral("Nummer"),
                             QStringLiteral("Andwort")});
    fillPage(m_tab, m_list);
    services.jobs().addJob(JobCoordinator::Feedback, TextId::QuestionStopFeedback, 0);
    services.commands().onTriggered(QStringLiteral("mnuCancelFeedback"), this,
                                    [this] { m_services.jobs().cancel(JobCoordinator::Feedback); });
}

QList<PageTab> FeedbackPage::tabs()
{
    return {PageTab{false, int(DataPage::Feedback), m_tab, QStringLiteral("Feedback"), 0, {}}};
}

void FeedbackPage::start()
{
    // The page shows only while a feedback reading is in front.
    m_services.host().setDataPageVisible(DataPage::Feedback, false);
}

void FeedbackPage::applyLanguage()
{
    setColumnTitles(m_list, TextId::FeedbackColumnBase, m_services);
}

} // namespace bidlark::gui
