#pragma once

#include <QLocale>
#include <QString>
#include <QStringList>

namespace bidlark {

class Database;
class UserInterface;

// The compare list: the chosen items as a small HTML table ordered by price, each number
// linked to the item's page on the user's eBay site, to paste into an auction description or
// to look at in the browser pane.
class CompareList final
{
public:
    // "select nummer, ende, waehrung, preis, bezeichnung from item where nummer in (...) order
    // by preis"; numbers that are no integers go in as quoted texts.
    static QString query(const QStringList &numbers);

    // One table row. Every stored text is HTML-escaped: titles come from pages of strangers
    // and must not bring their own markup into the page the program opens.
    static QString row(const QString &itemViewPrefix, const QString &number, const QString &endText,
                       const QString &currency, const QString &price, const QString &title);
    // The closing row with the link to our product page (ProductPageAddress()), and the table's
    // end.
    static QString closingRow();

    // The whole HTML: `opening` (language text 3002, as it stands), one row per item in the
    // order of the query, the closing row. An error of the query is shown as SQLite's text; the
    // list then holds no item rows and *ok (when given) is false. End times are shown in the locale's date and time form, in local time.
    static QString build(Database &db, UserInterface &ui, const QStringList &numbers, const QString &opening,
                         const QString &itemViewPrefix, const QLocale &locale, bool *ok = nullptr);

    // Writes the HTML and one line break to the file as UTF-8, replacing it. False with the reason in
    // *error when it cannot be written; a file written only in part is not left behind.
    static bool writeFile(const QString &fileName, const QString &html, QString *error);
};

} // namespace bidlark
