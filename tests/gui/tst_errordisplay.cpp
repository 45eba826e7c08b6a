/*
 * Checks that an exception thrown from an event handler is shown in a message box carrying the
 * exception's text, and that the event loop carries on afterwards. A polling timer reads and
 * dismisses the box, and a second posted event shows whether delivery continued past the throw.
 */
#include "gui/app/bidlarkapplication.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <QTimer>
#include <QtTest>

#include <stdexcept>

// Throws from its event handler, as a faulty command handler would.
class Faulty : public QObject
{
public:
    int handled = 0;
    // User events throw; User + 1 events are counted. The count therefore shows whether events
    // posted after a throw still arrive.
    bool event(QEvent *e) override
    {
        if (e->type() == QEvent::User)
            throw std::runtime_error("disk full");
        if (e->type() == QEvent::User + 1) {
            ++handled;
            return true;
        }
        return QObject::event(e);
    }
};

class TestErrorDisplay : public QObject
{
    Q_OBJECT

private slots:
    void escapedErrorIsShownAndTheProgramGoesOn()
    {
        QString shown;
        QTimer poll; // answers the error box as soon as it shows
        poll.setInterval(10);
        connect(&poll, &QTimer::timeout, this, [&shown] {
            if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
                shown = box->text();
                // Pressing Ok closes the box, so the event loop that shows it can return and
                // deliver the next event.
                box->button(QMessageBox::Ok)->click();
            }
        });
        poll.start();
        Faulty target;
        QCoreApplication::postEvent(&target, new QEvent(QEvent::User));
        QCoreApplication::postEvent(&target, new QEvent(QEvent::Type(QEvent::User + 1)));
        // handled reaches 1 only if the second event is delivered after the first one threw.
        // QTRY_COMPARE keeps the loop running while it waits, which also lets the timer fire.
        QTRY_COMPARE(target.handled, 1);
        QCOMPARE(shown, QStringLiteral("disk full"));
    }
};

int main(int argc, char *argv[])
{
    // The program's own application class is built here instead of by QTEST_MAIN, so the exception
    // escapes through the same application object the program uses.
    bidlark::gui::BidlarkApplication app(argc, argv);
    TestErrorDisplay test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_errordisplay.moc"
