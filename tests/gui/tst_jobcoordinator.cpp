// The job coordinator: which jobs run, the close protocol's questions, the close after a job
// has ended, and the end of a session without questions.
#include "core/app/userinterface.h"
#include "gui/app/jobcoordinator.h"

#include <QSignalSpy>
#include <QtTest>

#include <functional>

using namespace bidlark;
using bidlark::gui::JobCoordinator;

namespace {

// Answers each question with the next answer and can run something while the question is open.
class ScriptedUi final : public UserInterface
{
public:
    QList<int> answers;
    QStringList questions;
    std::function<void()> whileAsking;

    int showMessageBox(const QString &text, const QString &, int flags) override
    {
        if (!(flags & MbYesNo))
            return IdOk;
        questions << text;
        if (whileAsking)
            whileAsking();
        return answers.isEmpty() ? IdNo : answers.takeFirst();
    }
    void showPlainMessage(const QString &) override {}
};

} // namespace

class TestJobCoordinator : public QObject
{
    Q_OBJECT

private:
    ScriptedUi m_ui;
    std::unique_ptr<JobCoordinator> m_jobs;
    int m_closes = 0;
    int m_dismissed = 0;

private slots:
    void init()
    {
        m_ui = ScriptedUi();
        m_closes = 0;
        m_dismissed = 0;
        m_jobs = std::make_unique<JobCoordinator>(m_ui, [](int id) { return QStringLiteral("T%1").arg(id); });
        m_jobs->addJob(JobCoordinator::Update, 1075, 1121);
        m_jobs->addJob(JobCoordinator::Harvest, 1193, 4202);
        m_jobs->addJob(JobCoordinator::Save, 0, 0);
        m_jobs->setCloseHandler([this] {
            ++m_closes;
            return true;
        });
        m_jobs->setDismissHandler([this] { ++m_dismissed; });
    }

    void busyContinueAndStrip()
    {
        QSignalSpy changed(m_jobs.get(), &JobCoordinator::changed);
        QVERIFY(!m_jobs->anyBusy());
        m_jobs->setBusy(JobCoordinator::Harvest, true);
        QVERIFY(m_jobs->isBusy(JobCoordinator::Harvest));
        QVERIFY(m_jobs->isContinuing(JobCoordinator::Harvest));
        QVERIFY(m_jobs->stripShown());
        QCOMPARE(m_jobs->stripCaptionId(), 4202);
        m_jobs->cancel(JobCoordinator::Harvest);
        QVERIFY(m_jobs->isBusy(JobCoordinator::Harvest));
        QVERIFY(!m_jobs->isContinuing(JobCoordinator::Harvest));
        m_jobs->setBusy(JobCoordinator::Harvest, false);
        QVERIFY(!m_jobs->stripShown());
        QCOMPARE(changed.count(), 3);
        // A save shows no strip.
        m_jobs->setBusy(JobCoordinator::Save, true);
        QVERIFY(!m_jobs->stripShown());
        // Cancelling a job that does not run changes nothing.
        m_jobs->cancel(JobCoordinator::Update);
        QVERIFY(!m_jobs->isBusy(JobCoordinator::Update));
    }

    void closeQuestions_data()
    {
        QTest::addColumn<QString>("running"); // jobs running, in order
        QTest::addColumn<QList<int>>("answers");
        QTest::addColumn<bool>("mayClose");
        QTest::addColumn<QStringList>("asked");
        QTest::newRow("nothing runs") << "" << QList<int>{} << true << QStringList{};
        QTest::newRow("update, No") << "update" << QList<int>{IdNo} << false << QStringList{"T1075"};
        QTest::newRow("update, Yes") << "update" << QList<int>{IdYes} << false << QStringList{"T1075"};
        QTest::newRow("harvest, Yes") << "harvest" << QList<int>{IdYes} << false << QStringList{"T1193"};
        QTest::newRow("both: the first question decides")
            << "update harvest" << QList<int>{IdYes} << false << QStringList{"T1075"};
        // A save waiting for its page is given up by the close, without a question.
        QTest::newRow("save") << "save" << QList<int>{} << true << QStringList{};
    }
    void closeQuestions()
    {
        QFETCH(QString, running);
        QFETCH(QList<int>, answers);
        QFETCH(bool, mayClose);
        QFETCH(QStringList, asked);
        for (const QString &job : running.split(QLatin1Char(' '), Qt::SkipEmptyParts))
            m_jobs->setBusy(job, true);
        m_ui.answers = answers;
        QCOMPARE(m_jobs->closeQuery(), mayClose);
        QCOMPARE(m_ui.questions, asked);
        if (!answers.isEmpty() && answers.first() == IdYes) {
            const QString first = running.section(QLatin1Char(' '), 0, 0);
            QVERIFY(m_jobs->closeAfter(first));
            QVERIFY(!m_jobs->isContinuing(first));
            // The job ends: the window is closed now, once.
            m_jobs->setBusy(first, false);
            QVERIFY(m_jobs->jobEnded(first));
            QCOMPARE(m_closes, 1);
            QVERIFY(!m_jobs->closeAfter(first));
            QVERIFY(!m_jobs->jobEnded(first));
            QCOMPARE(m_closes, 1);
        } else {
            QVERIFY(!m_jobs->jobEnded(JobCoordinator::Update));
            QCOMPARE(m_closes, 0);
        }
    }

    // The job ends while its question is open: the question goes, and a Yes closes at once.
    void jobEndsWhileAsked()
    {
        m_jobs->setBusy(JobCoordinator::Update, true);
        m_ui.whileAsking = [this] { m_jobs->setBusy(JobCoordinator::Update, false); };
        m_ui.answers = {IdYes};
        QVERIFY(m_jobs->closeQuery());
        QCOMPARE(m_dismissed, 1);
        QVERIFY(!m_jobs->closeAfter(JobCoordinator::Update));
    }

    // A new run after a Yes that came too late does not close the window when it ends.
    void laterRunDoesNotClose()
    {
        m_jobs->setBusy(JobCoordinator::Update, true);
        m_ui.answers = {IdYes};
        QVERIFY(!m_jobs->closeQuery());
        m_jobs->setBusy(JobCoordinator::Update, false);
        m_jobs->setBusy(JobCoordinator::Update, true);
        m_jobs->setBusy(JobCoordinator::Update, false);
        QVERIFY(!m_jobs->jobEnded(JobCoordinator::Update));
        QCOMPARE(m_closes, 0);
    }

    void endOfSessionAsksNothing()
    {
        m_jobs->setBusy(JobCoordinator::Update, true);
        m_jobs->setBusy(JobCoordinator::Harvest, true);
        QVERIFY(!m_jobs->stopAllForClose());
        QVERIFY(m_ui.questions.isEmpty());
        QVERIFY(m_jobs->closeAfter(JobCoordinator::Update));
        QVERIFY(m_jobs->closeAfter(JobCoordinator::Harvest));
        QVERIFY(!m_jobs->isContinuing(JobCoordinator::Update));
        m_jobs->setBusy(JobCoordinator::Update, false);
        m_jobs->setBusy(JobCoordinator::Harvest, false);
        QVERIFY(m_jobs->stopAllForClose());
    }
};

QTEST_MAIN(TestJobCoordinator)
#include "tst_jobcoordinator.moc"
