/*
 * Checks the message boxes GuiUserInterface shows: the flags choose the icon and the buttons, text
 * and caption reach the box unchanged, and the pressed button comes back as the matching Id
 * answer. showMessageBox blocks until its box closes, so each test first calls answerNextBox. That
 * queues a timer which finds the modal box, copies what it shows into a Seen and presses one
 * button, letting the call return.
 */
#include "gui/app/guiuserinterface.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <QtTest>

using namespace bidlark;
using bidlark::gui::GuiUserInterface;

class TestGuiUserInterface : public QObject
{
    Q_OBJECT

private:
    // What one box showed, filled in by answerNextBox just before it presses a button.
    struct Seen
    {
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        QString text;
        QString title;
        QList<QMessageBox::StandardButton> buttons;
    };

    // Presses `press` on the message box as soon as it shows, and records what it showed.
    void answerNextBox(QMessageBox::StandardButton press, Seen *seen)
    {
        // A zero-delay timer runs as soon as an event loop turns, which includes the loop of the
        // blocking box. If no modal box is up yet, the lambda queues itself again and retries on
        // the next pass.
        QTimer::singleShot(0, this, [this, press, seen] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box) {
                answerNextBox(press, seen);
                return;
            }
            seen->icon = box->icon();
            seen->text = box->text();
            seen->title = box->windowTitle();
            // standardButton maps each button back to its enum, so the tests can ask which buttons
            // exist without depending on their order.
            for (QAbstractButton *b : box->buttons())
                seen->buttons << box->standardButton(b);
            box->button(press)->click();
        });
    }

private slots:
    void messageBox_data()
    {
        QTest::addColumn<int>("flags");
        QTest::addColumn<int>("icon");
        QTest::addColumn<bool>("yesNo");
        QTest::addColumn<int>("press");
        QTest::addColumn<int>("answer");
        // Each row gives the flags passed, the icon expected, whether Yes and No appear in place
        // of Ok, the button to press and the answer expected. For example, in "question no" flags
        // 36 must give a question icon with Yes and No, and pressing No must return IdNo.
        QTest::newRow("error") << 16 << int(QMessageBox::Critical) << false << int(QMessageBox::Ok) << int(IdOk);
        QTest::newRow("question yes") << 36 << int(QMessageBox::Question) << true << int(QMessageBox::Yes)
                                      << int(IdYes);
        QTest::newRow("question no") << 36 << int(QMessageBox::Question) << true << int(QMessageBox::No)
                                     << int(IdNo);
        QTest::newRow("information") << 64 << int(QMessageBox::Information) << false << int(QMessageBox::Ok)
                                     << int(IdOk);
    }

    void messageBox()
    {
        QFETCH(int, flags);
        QFETCH(int, icon);
        QFETCH(bool, yesNo);
        QFETCH(int, press);
        QFETCH(int, answer);
        GuiUserInterface ui;
        Seen seen;
        answerNextBox(QMessageBox::StandardButton(press), &seen);
        // The text carries markup and must reach the box exactly as written.
        QCOMPARE(ui.showMessageBox(QStringLiteral("<b>Text</b>"), QStringLiteral("Caption"), flags), answer);
        QCOMPARE(int(seen.icon), icon);
        QCOMPARE(seen.text, QStringLiteral("<b>Text</b>"));
        QCOMPARE(seen.title, QStringLiteral("Caption"));
        QCOMPARE(seen.buttons.contains(QMessageBox::Yes), yesNo);
        QCOMPARE(seen.buttons.contains(QMessageBox::No), yesNo);
        QCOMPARE(seen.buttons.contains(QMessageBox::Ok), !yesNo);
    }

    void emptyTextsAreShownEmpty()
    {
        GuiUserInterface ui;
        Seen seen;
        answerNextBox(QMessageBox::Yes, &seen);
        // A null text and caption still open a box, and its text reads back empty.
        QCOMPARE(ui.showMessageBox(QString(), QString(), 36), int(IdYes));
        QVERIFY(seen.text.isEmpty());
    }

    void plainBoxHasNoIconAndTheProgramsTitle()
    {
        GuiUserInterface ui;
        Seen seen;
        answerNextBox(QMessageBox::Ok, &seen);
        ui.showPlainMessage(QStringLiteral("no such table: itemx"));
        QCOMPARE(int(seen.icon), int(QMessageBox::NoIcon));
        // showPlainMessage takes only the text. The box must carry the program's name as its
        // title, have no icon and show one Ok button.
        QCOMPARE(seen.title, QStringLiteral("Bidlark"));
        QCOMPARE(seen.text, QStringLiteral("no such table: itemx"));
        QCOMPARE(seen.buttons, QList<QMessageBox::StandardButton>{QMessageBox::Ok});
    }
};

QTEST_MAIN(TestGuiUserInterface)
#include "tst_guiuserinterface.moc"
