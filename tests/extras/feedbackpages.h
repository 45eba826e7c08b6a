#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// Feedback pages in the layout the reader knows: a table whose heading row ends with "S/B",
// each entry a row "rater [( score )] [extra] date [number S/B]" followed by a row with the
// rating word, ":" and the comment, then optional "Response" and "Follow-up" rows; a footer
// beginning with "Left by" closes the page.
struct FakeFeedback
{
    QString rater = QStringLiteral("buyer1");
    QString score; // "(", score, ")" after the name when set
    QString extra; // one more token after the score
    QString date = QStringLiteral("Jul-20-03 13:00:00 PDT");
    QString number = QStringLiteral("2143");
    QString sb = QStringLiteral("S"); // empty with an empty number: the row has neither
    QString rating = QStringLiteral("Praise");
    QString comment = QStringLiteral("Great seller");
    QString response;
    QString followUp;
};

inline QByteArray feedbackPage(const QList<FakeFeedback> &entries)
{
    QString html = QStringLiteral("<html><head><title>eBay ViewFeedback</title></head><body>\n"
                                  "<p>Feedback Summary</p>\n<table>\n"
                                  "<tr><th>From / Date</th><th>Item</th><th>S/B </th></tr>\n");
    for (const FakeFeedback &e : entries) {
        html += QStringLiteral("<tr><td><a href=\"/member\">%1</a>").arg(e.rater);
        if (!e.score.isEmpty())
            html += QStringLiteral(" <font>(</font><a>%1</a><font>)</font>").arg(e.score);
        if (!e.extra.isEmpty())
            html += QStringLiteral("<img alt=\"\"><b>%1</b>").arg(e.extra);
        html += QStringLiteral("</td><td>%1</td>").arg(e.date);
        if (!e.number.isEmpty())
            html += QStringLiteral("<td>%1</td><td>%2</td>").arg(e.number, e.sb);
        html += QStringLiteral("</tr>\n<tr><td><b>%1</b></td><td>:</td><td>%2</td></tr>\n")
                    .arg(e.rating, e.comment);
        if (!e.response.isEmpty())
            html += QStringLiteral("<tr><td>Response</td><td>%1</td></tr>\n").arg(e.response);
        if (!e.followUp.isEmpty())
            html += QStringLiteral("<tr><td>Follow-up</td><td>%1</td></tr>\n").arg(e.followUp);
    }
    html += QStringLiteral("</table>\n<p>Left by members: page navigation 1 2 3</p></body></html>\n");
    return html.toLatin1();
}

// count entries, numbered from first: comment "Entry <n>", item number 1000 + n.
inline QList<FakeFeedback> numberedFeedback(int first, int count)
{
    QList<FakeFeedback> list;
    for (int i = first; i < first + count; ++i) {
        FakeFeedback e;
        e.comment = QStringLiteral("Entry %1").arg(i);
        e.number = QString::number(1000 + i);
        e.rating = i % 10 == 3   ? QStringLiteral("Neutral")
                   : i % 10 == 7 ? QStringLiteral("Complaint")
                                 : QStringLiteral("Praise");
        list << e;
    }
    return list;
}

inline QByteArray feedbackPath(const QString &member, int page)
{
    return QStringLiteral("/aw-cgi/eBayISAPI.dll?ViewFeedback&userid=%1&page=%2&items=50")
        .arg(member)
        .arg(page)
        .toLatin1();
}
