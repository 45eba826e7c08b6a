/*
 * Moves the program's settings between a Settings value and an IniFile. read takes every key with
 * the member's initial value as fallback, write puts the keys back, and loadFile and saveFile wrap
 * both around one file. String lists are stored as one comma text each, so splitCommaText and
 * joinCommaText must stay inverse for the lists write produces. Keys live in two sections: one
 * holds only the browser's home address and the other holds everything else.
 */
#include "core/app/settings.h"

#include "core/app/inifile.h"
#include "core/app/language.h"

#include <QFile>

namespace bidlark {

namespace {
// Both read and write use these names, so each key goes back to the section it was read from.
const QString kBrowser = QStringLiteral("browser");
const QString kPrg = QStringLiteral("PRG");
} // namespace

QString Settings::defaultHomeUrl()
{
    return QStringLiteral("http://www.ebay.com/");
}

// It has 19 entries, the same count as defaultColumnVisible, so a fresh sequence and visibility
// list line up entry by entry.
QStringList Settings::defaultColumnSequence()
{
    QStringList l;
    for (int i = 1; i <= 19; ++i)
        l << QString::number(i);
    return l;
}

QStringList Settings::defaultColumnVisible()
{
    return QStringList(19, QStringLiteral("1"));
}

// Scans once with index i, where a blank is any character at or below a space. Leading blanks are
// skipped, then each entry is either a quoted run or a run up to the next comma or blank. Example:
// "US $", EUR gives the quoted US $; the comma and space are then passed and EUR is read, giving
// ["US $", "EUR"]. Empty or all-blank text gives an empty list.
QStringList splitCommaText(const QString &text)
{
    QStringList out;
    const int n = text.size();
    int i = 0;
    auto skipBlanks = [&] {
        while (i < n && text.at(i).unicode() <= ' ')
            ++i;
    };
    skipBlanks();
    if (i >= n)
        return out;
    for (;;) {
        QString item;
        // Inside quotes a doubled quote adds one quote and a single quote ends the entry; text
        // ending before the closing quote keeps what was read.
        if (i < n && text.at(i) == QLatin1Char('"')) {
            ++i;
            while (i < n) {
                if (text.at(i) == QLatin1Char('"')) {
                    if (i + 1 < n && text.at(i + 1) == QLatin1Char('"')) {
                        item += QLatin1Char('"');
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                item += text.at(i++);
            }
        } else {
            // Unquoted entries also stop at a blank, so "a b" splits into two entries just as
            // "a,b" does.
            while (i < n && text.at(i) != QLatin1Char(',') && text.at(i).unicode() > ' ')
                item += text.at(i++);
        }
        out << item;
        skipBlanks();
        if (i >= n)
            break;
        // Any other character here starts the next entry at once. In "a,,b" the first comma is
        // passed and an empty entry is read before the second, giving ["a", "", "b"].
        if (text.at(i) == QLatin1Char(',')) {
            ++i;
            skipBlanks();
            if (i >= n) {
                out << QString(); // "a," has an empty last entry
                break;
            }
        }
    }
    return out;
}

// Quotes an entry holding a blank, control character, comma or quote, and doubles inner quotes so
// splitCommaText reads it back whole; ["US $", "EUR"] becomes "US $",EUR. An empty entry stays
// unquoted, so ["a", ""] becomes "a," and reads back as ["a", ""]. A list of one empty entry
// becomes empty text and reads back as an empty list.
QString joinCommaText(const QStringList &list)
{
    QStringList parts;
    parts.reserve(list.size());
    for (const QString &s : list) {
        bool quote = false;
        for (QChar c : s)
            if (c.unicode() <= ' ' || c == QLatin1Char(',') || c == QLatin1Char('"'))
                quote = true;
        if (quote) {
            QString q = s;
            q.replace(QLatin1Char('"'), QStringLiteral("\"\""));
            parts << QLatin1Char('"') + q + QLatin1Char('"');
        } else {
            parts << s;
        }
    }
    return parts.join(QLatin1Char(','));
}

void Settings::read(const IniFile &ini)
{
    // A default-built Settings supplies each fallback, so a missing key keeps the member's initial
    // value. The lists go through joinCommaText first because they are read as one string, and
    // splitting that string gives the default list back.
    const Settings d;
    defaultURL = ini.readString(kBrowser, QStringLiteral("defaultURL"), d.defaultURL);
    language = ini.readString(kPrg, QStringLiteral("Language"), d.language);
    // A pack is named, never given by path: a name reaching outside "language/" is refused.
    if (!Language::isPackName(language))
        language = d.language;
    currency = ini.readString(kPrg, QStringLiteral("Currency"), d.currency);
    listcurr = ini.readString(kPrg, QStringLiteral("listcurr"), d.listcurr);
    left = ini.readInteger(kPrg, QStringLiteral("Left"), d.left);
    top = ini.readInteger(kPrg, QStringLiteral("Top"), d.top);
    width = ini.readInteger(kPrg, QStringLiteral("Width"), d.width);
    height = ini.readInteger(kPrg, QStringLiteral("Height"), d.height);
    tvWidth = ini.readInteger(kPrg, QStringLiteral("tv_Width"), d.tvWidth);
    pmIx = ini.readInteger(kPrg, QStringLiteral("pm_ix"), d.pmIx);
    pdIx = ini.readInteger(kPrg, QStringLiteral("pd_ix"), d.pdIx);
    tc2Height = ini.readInteger(kPrg, QStringLiteral("tc2_height"), d.tc2Height);
    selIx = ini.readInteger(kPrg, QStringLiteral("sel_ix"), d.selIx);
    autoTime = ini.readInteger(kPrg, QStringLiteral("auto_time"), d.autoTime);
    updateStart = ini.readBool(kPrg, QStringLiteral("update_start"), d.updateStart);
    useProxy = ini.readBool(kPrg, QStringLiteral("useproxy"), d.useProxy);
    proxyName = ini.readString(kPrg, QStringLiteral("proxyname"), d.proxyName);
    proxyPort = ini.readInteger(kPrg, QStringLiteral("proxyport"), d.proxyPort);
    optUpdateAll = ini.readBool(kPrg, QStringLiteral("OptUpdateAll"), d.optUpdateAll);
    reservePrice = ini.readBool(kPrg, QStringLiteral("ReservePrice"), d.reservePrice);
    lvSequence = splitCommaText(ini.readString(kPrg, QStringLiteral("lvsequence"), joinCommaText(d.lvSequence)));
    lvVisible = splitCommaText(ini.readString(kPrg, QStringLiteral("lvvisible"), joinCommaText(d.lvVisible)));
    proxyAuth = ini.readBool(kPrg, QStringLiteral("ProxyAuth"), d.proxyAuth);
    proxyUser = ini.readString(kPrg, QStringLiteral("ProxyUser"), d.proxyUser);
    proxyPassword = ini.readString(kPrg, QStringLiteral("ProxyPassword"), d.proxyPassword);
    watchItemsDays = ini.readInteger(kPrg, QStringLiteral("watchitemsdays"), d.watchItemsDays);
    watchItemsMin = ini.readInteger(kPrg, QStringLiteral("watchitemsmin"), d.watchItemsMin);
    taskbar = ini.readBool(kPrg, QStringLiteral("Taskbar"), d.taskbar);
    userStatIntervall = ini.readInteger(kPrg, QStringLiteral("userstatintervall"), d.userStatIntervall);
    alarmSofortBauf = ini.readBool(kPrg, QStringLiteral("alarmsofortbauf"), d.alarmSofortBauf);
    fAllet = ini.readBool(kPrg, QStringLiteral("fallet"), d.fAllet);
    fAuktion = ini.readBool(kPrg, QStringLiteral("fauktion"), d.fAuktion);
    fPower = ini.readBool(kPrg, QStringLiteral("fpower"), d.fPower);
    fSofort = ini.readBool(kPrg, QStringLiteral("fsofort"), d.fSofort);
    fAlles = ini.readBool(kPrg, QStringLiteral("falles"), d.fAlles);
    fOffen = ini.readBool(kPrg, QStringLiteral("foffen"), d.fOffen);
    fBeendet = ini.readBool(kPrg, QStringLiteral("fbeendet"), d.fBeendet);
    fVerkauft = ini.readBool(kPrg, QStringLiteral("fverkauft"), d.fVerkauft);
    fNichtVerkauft = ini.readBool(kPrg, QStringLiteral("fnichtverkauft"), d.fNichtVerkauft);
    fCountry = ini.readString(kPrg, QStringLiteral("fcountry"), d.fCountry);
    fRegion = ini.readString(kPrg, QStringLiteral("fregion"), d.fRegion);
    fVonPreis = ini.readString(kPrg, QStringLiteral("fvonpreis"), d.fVonPreis);
    fBisPreis = ini.readString(kPrg, QStringLiteral("fbispreis"), d.fBisPreis);
    fAktiv = ini.readBool(kPrg, QStringLiteral("faktiv"), d.fAktiv);
    wndState = ini.readInteger(kPrg, QStringLiteral("wnd_state"), d.wndState);
}

void Settings::write(IniFile &ini) const
{
    ini.writeString(kBrowser, QStringLiteral("defaultURL"), defaultURL);
    ini.writeString(kPrg, QStringLiteral("Language"), language);
    ini.writeString(kPrg, QStringLiteral("CURRENCY"), currency);
    // wnd_state is written even when maximised, so the next read knows the bounds in the file are
    // the ones from before maximising.
    ini.writeInteger(kPrg, QStringLiteral("wnd_state"), wndState);
    if (wndState != 2) {
        ini.writeInteger(kPrg, QStringLiteral("Left"), left);
        ini.writeInteger(kPrg, QStringLiteral("Top"), top);
        ini.writeInteger(kPrg, QStringLiteral("Width"), width);
        ini.writeInteger(kPrg, QStringLiteral("Height"), height);
    }
    ini.writeInteger(kPrg, QStringLiteral("tv_Width"), tvWidth);
    ini.writeInteger(kPrg, QStringLiteral("pm_ix"), pmIx);
    ini.writeInteger(kPrg, QStringLiteral("pd_ix"), pdIx);
    ini.writeInteger(kPrg, QStringLiteral("sel_ix"), selIx);
    ini.writeInteger(kPrg, QStringLiteral("tc2_height"), tc2Height);
    ini.writeInteger(kPrg, QStringLiteral("auto_time"), autoTime);
    ini.writeBool(kPrg, QStringLiteral("update_start"), updateStart);
    ini.writeString(kPrg, QStringLiteral("listcurr"), listcurr);
    ini.writeBool(kPrg, QStringLiteral("useproxy"), useProxy);
    ini.writeString(kPrg, QStringLiteral("proxyname"), proxyName);
    ini.writeInteger(kPrg, QStringLiteral("proxyport"), proxyPort);
    ini.writeBool(kPrg, QStringLiteral("OptUpdateAll"), optUpdateAll);
    ini.writeBool(kPrg, QStringLiteral("ReservePrice"), reservePrice);
    // With the defaults, lvsequence becomes 1,2,…,19 and lvvisible nineteen 1s joined by commas.
    ini.writeString(kPrg, QStringLiteral("lvsequence"), joinCommaText(lvSequence));
    ini.writeString(kPrg, QStringLiteral("lvvisible"), joinCommaText(lvVisible));
    ini.writeBool(kPrg, QStringLiteral("ProxyAuth"), proxyAuth);
    ini.writeString(kPrg, QStringLiteral("ProxyUser"), proxyUser);
    ini.writeString(kPrg, QStringLiteral("ProxyPassword"), proxyPassword);
    ini.writeInteger(kPrg, QStringLiteral("watchitemsdays"), watchItemsDays);
    ini.writeInteger(kPrg, QStringLiteral("watchitemsmin"), watchItemsMin);
    ini.writeBool(kPrg, QStringLiteral("Taskbar"), taskbar);
    ini.writeInteger(kPrg, QStringLiteral("userstatintervall"), userStatIntervall);
    ini.writeBool(kPrg, QStringLiteral("alarmsofortbauf"), alarmSofortBauf);
    ini.writeBool(kPrg, QStringLiteral("fallet"), fAllet);
    ini.writeBool(kPrg, QStringLiteral("fauktion"), fAuktion);
    ini.writeBool(kPrg, QStringLiteral("fpower"), fPower);
    ini.writeBool(kPrg, QStringLiteral("fsofort"), fSofort);
    ini.writeBool(kPrg, QStringLiteral("falles"), fAlles);
    ini.writeBool(kPrg, QStringLiteral("foffen"), fOffen);
    ini.writeBool(kPrg, QStringLiteral("fbeendet"), fBeendet);
    ini.writeBool(kPrg, QStringLiteral("fverkauft"), fVerkauft);
    ini.writeBool(kPrg, QStringLiteral("fnichtverkauft"), fNichtVerkauft);
    ini.writeString(kPrg, QStringLiteral("fcountry"), fCountry);
    ini.writeString(kPrg, QStringLiteral("fregion"), fRegion);
    ini.writeString(kPrg, QStringLiteral("fvonpreis"), fVonPreis);
    ini.writeString(kPrg, QStringLiteral("fbispreis"), fBisPreis);
    ini.writeBool(kPrg, QStringLiteral("faktiv"), fAktiv);
}

// read falls back key by key, so a file holding only some keys gives those values and defaults for
// the rest.
Settings Settings::loadFile(const QString &fileName)
{
    IniFile ini;
    ini.load(fileName);
    Settings s;
    s.read(ini);
    return s;
}

// Load comes before write so the merged file still holds every key write leaves out, such as the
// bounds of a maximised window. The return value is only that of save.
bool Settings::saveFile(const QString &fileName) const
{
    IniFile ini;
    ini.load(fileName);
    write(ini);
    return ini.save(fileName);
}

} // namespace bidlark
