/*
 * Checks that Qt's own translation follows the language pack. Each test writes packs into a
 * temporary folder and builds either a main window or a bare QtTranslation. It then opens a real
 * question box and reads its Yes and No button texts, which show whether a German Qt catalog is
 * installed. questionButtons queues readAndAnswer on the event loop before the modal box opens, so
 * the box is read and closed from inside its own exec loop. init skips everything when Qt's German
 * catalog is missing, and it writes a German and an English pack whose key 4000 names the locale.
 */
#include "gui/app/guiuserinterface.h"
#include "gui/app/qttranslation.h"
#include "gui/app/tfrmmainbl2.h"
#include "support/recordingui.h"
#include "windowfolder.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLibraryInfo>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <memory>

using namespace bidlark;
using bidlark::gui::TFrmMainBL2;
using bidlark::gui::GuiUserInterface;
using bidlark::gui::QtTranslation;

// Qt's own texts (the buttons of a question box) follow the locale the language pack names.
class TestQtTranslation : public QObject
{
    Q_OBJECT

private:
    // A new folder is made in init and dropped in cleanup, so no test sees packs or settings left
    // by an earlier one.
    std::unique_ptr<QTemporaryDir> m_dir;
    // Handed to the main windows as their user interface; init clears it so records do not carry
    // over between tests.
    RecordingUi m_ui;

    // The folder Qt's translations are installed in; init looks for qtbase_de.qm here, and locales
    // builds an absolute path from it that install must refuse.
    static QString qtFolder() { return QLibraryInfo::path(QLibraryInfo::TranslationsPath); }

    // Writes runtime/language/<name>.lang as UTF-8, the folder windowConfig makes the window's
    // runtime folder. A failing QVERIFY here returns only from this helper, but it still marks the
    // test failed.
    void writePack(const QString &name, const QString &content)
    {
        QVERIFY(QDir().mkpath(m_dir->filePath(QStringLiteral("runtime/language"))));
        QFile f(m_dir->filePath(QStringLiteral("runtime/language/") + name + QStringLiteral(".lang")));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(content.toUtf8());
    }

    // The button texts of the question box the program shows, read while it is open.
    QStringList questionButtons()
    {
        QStringList texts;
        // A zero-delay timer runs only once an event loop turns, which first happens inside the
        // modal box's exec. texts is captured by reference and stays alive because showMessageBox
        // returns only after the box is answered.
        QTimer::singleShot(0, this, [this, &texts] { readAndAnswer(&texts); });
        // A separate GuiUserInterface, so the box's standard buttons show only what the installed
        // Qt translators make of them.
        GuiUserInterface ui;
        // readAndAnswer reads and clicks the Yes and No buttons of this question box.
        ui.showMessageBox(QStringLiteral("?"), QStringLiteral("Frage"), MbQuestion);
        return texts;
    }
    void readAndAnswer(QStringList *texts)
    {
        // When the timer fires before the box is up, activeModalWidget is null or some other
        // widget, and qobject_cast then yields null.
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box) {
            // Re-queues itself on every pass of the event loop until the message box is the active
            // modal widget.
            QTimer::singleShot(0, this, [this, texts] { readAndAnswer(texts); });
            return;
        }
        *texts << box->button(QMessageBox::Yes)->text() << box->button(QMessageBox::No)->text();
        // Clicking No ends the box's exec and lets showMessageBox return; without it
        // questionButtons would never come back.
        box->button(QMessageBox::No)->click();
    }

    // The expected texts keep their & mnemonic markers, as QAbstractButton::text reports them.
    static QStringList german() { return {QStringLiteral("&Ja"), QStringLiteral("&Nein")}; }
    static QStringList english() { return {QStringLiteral("&Yes"), QStringLiteral("&No")}; }

private slots:
    void init()
    {
        // Every expectation of German buttons needs this catalog, so without it the tests are
        // skipped rather than failed.
        if (!QFile::exists(qtFolder() + QStringLiteral("/qtbase_de.qm")))
            QSKIP("Qt's translations (qt6-translations-l10n) are not installed");
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        m_ui.clear();
        // Key 4000 holds the locale given to the Qt translation, and 1001 is an ordinary window
        // text.
        writePack(QStringLiteral("german"), QStringLiteral("4000=de\n1001=&Datei\n"));
        writePack(QStringLiteral("english"), QStringLiteral("4000=en\n1001=&File\n"));
    }

    void cleanup() { m_dir.reset(); }

    // The pack loaded at start-up decides, and each switch replaces the translation.
    void followsThePack()
    {
        // The window reads its settings from the temporary folder; with no settings file there, it
        // comes up with the german pack, as the next check requires.
        auto w = std::make_unique<TFrmMainBL2>(windowConfig(*m_dir), &m_ui);
        QCOMPARE(w->settings().language, QStringLiteral("german"));
        QCOMPARE(w->qtTranslation().locale(), QStringLiteral("de"));
        QCOMPARE(questionButtons(), german());

        w->ChangeLanguage(QStringLiteral("english"));
        QCOMPARE(w->qtTranslation().locale(), QStringLiteral("en"));
        QCOMPARE(questionButtons(), english());

        w->ChangeLanguage(QStringLiteral("german"));
        QCOMPARE(questionButtons(), german());

        // A pack that is not there takes the translation away with it.
        w->ChangeLanguage(QStringLiteral("klingon"));
        // Switching to a pack with no file empties the locale, and Qt falls back to its built-in
        // English.
        QCOMPARE(w->qtTranslation().locale(), QString());
        QCOMPARE(questionButtons(), english());

        // The window takes its translation along when it goes.
        w->ChangeLanguage(QStringLiteral("german"));
        QCOMPARE(questionButtons(), german());
        // Destroying the window removes its Qt translation, so the next box is English even though
        // German was the last choice.
        w.reset();
        QCOMPARE(questionButtons(), english());
    }

    // Packs that name no usable locale leave Qt in English, even after a German pack.
    void packWithoutUsableLocale_data()
    {
        // Each row is the content of a pack named other: the locale key missing, empty, naming a
        // locale with no Qt catalog, or holding path parts.
        QTest::addColumn<QString>("pack");
        QTest::newRow("no 4000") << QStringLiteral("1001=&Datei\n");
        QTest::newRow("empty 4000") << QStringLiteral("4000=\n1001=&Datei\n");
        QTest::newRow("no translation for it") << QStringLiteral("4000=xx\n");
        QTest::newRow("a path") << QStringLiteral("4000=de/../de\n");
    }
    void packWithoutUsableLocale()
    {
        QFETCH(QString, pack);
        writePack(QStringLiteral("other"), pack);
        // The window starts on the German pack from init, so Qt is German before the switch, and
        // the English buttons afterwards prove the switch removed it.
        TFrmMainBL2 w(windowConfig(*m_dir), &m_ui);
        QCOMPARE(questionButtons(), german());
        w.ChangeLanguage(QStringLiteral("other"));
        // The pack itself still loads; only its locale is refused.
        QVERIFY(w.language() != nullptr);
        QCOMPARE(w.qtTranslation().locale(), QString());
        QCOMPARE(questionButtons(), english());
    }

    void locales_data()
    {
        // locale is passed to install; installed is what locale() must report afterwards, and it
        // is empty exactly when install must fail.
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("installed");
        QTest::newRow("language") << QStringLiteral("de") << QStringLiteral("de");
        // Blanks and tabs around the value are dropped, and locale() reports the trimmed form.
        QTest::newRow("blanks around") << QStringLiteral(" de\t") << QStringLiteral("de");
        // A region form is accepted and kept as given; de_AT or de-AT still brings German buttons.
        QTest::newRow("region falls back") << QStringLiteral("de_AT") << QStringLiteral("de_AT");
        QTest::newRow("region with a dash") << QStringLiteral("de-AT") << QStringLiteral("de-AT");
        QTest::newRow("empty") << QString() << QString();
        QTest::newRow("unknown") << QStringLiteral("xx") << QString();
        // Values that look like a file name or a path are refused even where they would lead to
        // qtbase_de.
        QTest::newRow("file name") << QStringLiteral("de.qm") << QString();
        QTest::newRow("parent folder") << QStringLiteral("../translations/qtbase_de") << QString();
        QTest::newRow("absolute") << qtFolder() + QStringLiteral("/qtbase_de") << QString();
    }
    void locales()
    {
        QFETCH(QString, locale);
        QFETCH(QString, installed);
        // Built without a folder; the test expects it to find the same German catalog init found.
        QtTranslation t;
        // German is installed first, so a failing row also shows that a refused install removes
        // the previous translation: those rows expect English buttons.
        QVERIFY(t.install(QStringLiteral("de")));
        QCOMPARE(t.install(locale), !installed.isEmpty());
        QCOMPARE(t.locale(), installed);
        QCOMPARE(questionButtons(), installed.isEmpty() ? english() : german());
    }

    void folderWithoutTranslations()
    {
        // The temporary folder holds no Qt catalogs, so even de fails and nothing stays installed.
        QtTranslation t(m_dir->path());
        QVERIFY(!t.install(QStringLiteral("de")));
        QCOMPARE(t.locale(), QString());
        QCOMPARE(questionButtons(), english());
    }
};

QTEST_MAIN(TestQtTranslation)
#include "tst_qttranslation.moc"
