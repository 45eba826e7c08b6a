/*
 * Builds the compare list as HTML and saves it. build() runs query() once and turns each row into
 * a row() table row, converting the end time to local time. It finishes with closingRow(), which
 * also ends the table. writeFile() then stores the result through QSaveFile.
 */
#include "core/extras/comparelist.h"

#include "core/ebay/ebaydatetime.h"
#include "core/store/catalog.h"
#include "core/app/userinterface.h"
#include "core/app/versioninfo.h"
#include "core/store/database.h"

#include <QSaveFile>

namespace bidlark {

QString CompareList::query(const QStringList &numbers)
{
    // Rows come sorted by the stored price; Catalog::sqlNumberList builds the list of numbers.
    return QStringLiteral("select nummer, ende, waehrung, preis, bezeichnung from item where nummer in ")
        + Catalog::sqlNumberList(numbers) + QStringLiteral(" order by preis");
}

QString CompareList::row(const QString &itemViewPrefix, const QString &number, const QString &endText,
                         const QString &currency, const QString &price, const QString &title)
{
    const QString n = number.toHtmlEscaped();
    // The number is escaped once and used twice: appended to the escaped prefix as the link
    // target, and as the link's text.
    return QStringLiteral("<TR><TD><A href=\"") + itemViewPrefix.toHtmlEscaped() + n + QStringLiteral("\">") + n
        + QStringLiteral("</A></TD><TD>") + endText.toHtmlEscaped() + QStringLiteral("</TD><TD align=\"right\"> ")
        + currency.toHtmlEscaped() + QLatin1Char(' ') + price.toHtmlEscaped() + QStringLiteral("</TD><TD>")
        + title.toHtmlEscaped() + QStringLiteral("</TD></TR>");
}

QString CompareList::closingRow()
{
    return QStringLiteral("<TR align=\"right\"><TD colspan=\"4\"><font size=\"1\">(<A href=\"")
        + ProductPageAddress().toHtmlEscaped() + QStringLiteral("\">made by Bidlark)</A></font></TD></TR></TABLE>");
}

QString CompareList::build(Database &db, UserInterface &ui, const QStringList &numbers, const QString &opening,
                           const QString &itemViewPrefix, const QLocale &locale, bool *ok)
{
    QString html = opening;
    QString rows;
    const bool done = db.exec(query(numbers), [&](const SqlRow &r) {
        // A NULL end time gives an empty cell instead of a converted date.
        const QString end = r.isNull(1) ? QString()
                                        : TEbayDateTime::fromStoredText(r.text(1)).LocalText(false, locale);
        rows += row(itemViewPrefix, r.text(0), end, r.text(2), r.text(3), r.text(4));
        return false;
    });
    if (!done)
        ui.showPlainMessage(db.lastError());
    // Rows read before a failure are dropped: the list is either whole or empty.
    if (done)
        html += rows;
    html += closingRow();
    if (ok)
        *ok = done;
    return html;
}

bool CompareList::writeFile(const QString &fileName, const QString &html, QString *error)
{
    // QSaveFile writes to a temporary file and puts it in place only on commit(), so a failure
    // leaves an existing file unchanged. commit() also fails when an earlier write failed.
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    // The byte order mark tells the browser the text is UTF-8: the table has no head to say so.
    file.write("\xEF\xBB\xBF");
    file.write((html + QLatin1Char('\n')).toUtf8());
    if (!file.commit()) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return true;
}

} // namespace bidlark
