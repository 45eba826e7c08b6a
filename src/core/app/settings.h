#pragma once

#include <QRect>
#include <QString>
#include <QStringList>

namespace bidlark {

class IniFile;

// Every key of the settings file with its default. Read once at start-up, changed in memory by
// the options and filter dialogs, written back once at shutdown.
struct Settings
{
    // section "browser"
    QString defaultURL = defaultHomeUrl();

    // section "PRG"
    QString language = QStringLiteral("german");
    QString currency = QStringLiteral("US $");
    QString listcurr = QStringLiteral("\"US $\", EUR");
    int left = 0;
    int top = 0;
    int width = 640;
    int height = 480;
    int tvWidth = 193;
    int pmIx = 1;
    int pdIx = 1;
    int tc2Height = 162;
    int selIx = 0;
    int autoTime = 0;
    bool updateStart = false;
    bool useProxy = false;
    QString proxyName;
    int proxyPort = 0;
    bool optUpdateAll = true;
    bool reservePrice = false;
    QStringList lvSequence = defaultColumnSequence();
    QStringList lvVisible = defaultColumnVisible();
    bool proxyAuth = false;
    QString proxyUser;
    QString proxyPassword;
    int watchItemsDays = 0;
    int watchItemsMin = 10;
    bool taskbar = false;
    int userStatIntervall = 7;
    bool alarmSofortBauf = true;
    bool fAllet = true;
    bool fAuktion = false;
    bool fPower = false;
    bool fSofort = false;
    bool fAlles = true;
    bool fOffen = false;
    bool fBeendet = false;
    bool fVerkauft = false;
    bool fNichtVerkauft = false;
    QString fCountry;
    QString fRegion;
    QString fVonPreis;
    QString fBisPreis;
    bool fAktiv = false;
    int wndState = 0; // 0 normal, 1 minimised, 2 maximised

    static QString defaultHomeUrl();
    static QStringList defaultColumnSequence();
    static QStringList defaultColumnVisible();

    void read(const IniFile &ini);
    // Writes every key in the program's order; the window bounds only when not maximised, so a
    // maximised window leaves the earlier bounds in the file.
    void write(IniFile &ini) const;

    // Convenience over a file: a missing file gives all defaults.
    static Settings loadFile(const QString &fileName);
    // Merges into the existing file (unknown keys are kept) and writes it with mode 0600.
    bool saveFile(const QString &fileName) const;
};

// Comma text as the settings and option lists use it: entries separated by commas, an entry with
// blanks enclosed in double quotes (a doubled quote inside stands for one).
QStringList splitCommaText(const QString &text);
QString joinCommaText(const QStringList &list);

} // namespace bidlark
