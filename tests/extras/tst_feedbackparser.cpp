/*
 * Tests the feedback parser functions. ParseFeedbackPage turns a page's text into entries and adds
 * each rating to the FeedbackCounts passed in. It also flags pages that are full, broken,
 * unavailable or without a table. FeedbackAddress builds a page's address, and RatingOfWord maps a
 * rating word to a FeedbackRating. Pages come from feedbackPage, often cut or edited into broken
 * input. line and lines join each entry into one "|" text, so a whole result compares as a string
 * list.
 */
#include "core/extras/feedbackparser.h"
#include "feedbackpages.h"

#include <QtTest>

using namespace bidlark;

namespace {

// One entry as "rating|S/B|comment|date|rater|number|response".
QString line(const FeedbackEntry &e)
{
    // The test rows expect "-" in the S/B and number fields when the page had neither.
    return QStringList{e.ratingWord, e.sellerBuyer, e.comment, e.dateText, e.rater, e.number, e.response}
        .join(QLatin1Char('|'));
}

QStringList lines(const FeedbackPageResult &r)
{
    QStringList l;
    for (const FeedbackEntry &e : r.entries)
        l << line(e);
    return l;
}

// The default date of FakeFeedback.
const QString D = QStringLiteral("Jul-20-03 13:00:00 PDT");

// Everything else keeps its defaults: number 2143, S/B "S" and rating Praise.
FakeFeedback entry(const QString &rater, const QString &comment)
{
    FakeFeedback e;
    e.rater = rater;
    e.comment = comment;
    return e;
}

} // namespace

class TestFeedbackParser : public QObject
{
    Q_OBJECT

private slots:
    void entries_data()
    {
        QTest::addColumn<QByteArray>("page");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<QString>("counts"); // praise/neutral/complaint

        {
            FakeFeedback e = entry(QStringLiteral("anna"), QStringLiteral("Fast payment"));
            e.sb = QStringLiteral("B");
            QTest::newRow("plain entry")
                << feedbackPage({e}) << QStringList{"Praise|B|Fast payment|" + D + "|anna|2143|"} << "1/0/0";
        }
        {
            FakeFeedback e = entry(QStringLiteral("bert"), QStringLiteral("ok"));
            e.score = QStringLiteral("17");
            // The score goes right after the name in parentheses, with no blanks: "bert(17)".
            QTest::newRow("score in parentheses")
                << feedbackPage({e}) << QStringList{"Praise|S|ok|" + D + "|bert(17)|2143|"} << "1/0/0";
            e.extra = QStringLiteral("me");
            // The extra token is joined on directly: "bert(17)me".
            QTest::newRow("score and one more token")
                << feedbackPage({e}) << QStringList{"Praise|S|ok|" + D + "|bert(17)me|2143|"} << "1/0/0";
        }
        {
            FakeFeedback a = entry(QStringLiteral("carl"), QStringLiteral("no number"));
            a.number.clear();
            a.sb.clear();
            a.rating = QStringLiteral("Neutral");
            FakeFeedback b = entry(QStringLiteral("dora"), QStringLiteral("after it"));
            // The missing number and S/B come out as "-", and the entry after it still parses.
            QTest::newRow("no number and no S/B") << feedbackPage({a, b})
                                                  << QStringList{"Neutral|-|no number|" + D + "|carl|-|",
                                                                 "Praise|S|after it|" + D + "|dora|2143|"}
                                                  << "1/1/0";
        }
        {
            FakeFeedback a = entry(QStringLiteral("emil"), QStringLiteral("late"));
            a.rating = QStringLiteral("Complaint");
            a.response = QStringLiteral("It was the post");
            a.followUp = QStringLiteral("Fine then");
            FakeFeedback b = entry(QStringLiteral("fred"), QStringLiteral("next"));
            b.followUp = QStringLiteral("only a follow-up");
            FakeFeedback c = entry(QStringLiteral("gina"), QStringLiteral("last"));
            c.response = QStringLiteral("Thanks");
            // Only Response rows set the response; a Follow-up row does not. Counts: 2 Praise and
            // 1 Complaint.
            QTest::newRow("response and follow-up")
                << feedbackPage({a, b, c})
                << QStringList{"Complaint|S|late|" + D + "|emil|2143|It was the post",
                               "Praise|S|next|" + D + "|fred|2143|",
                               "Praise|S|last|" + D + "|gina|2143|Thanks"}
                << "2/0/1";
        }
        {
            QString html =
                QString::fromLatin1(feedbackPage({entry(QStringLiteral("hans"), QStringLiteral("c"))}));
            // Two Response rows for one entry; the second one is kept.
            html.replace(QStringLiteral("c</td></tr>"),
                         QStringLiteral("c</td></tr>\n<tr><td>Response</td><td>first</td></tr>\n"
                                        "<tr><td>Response</td><td>second</td></tr>"));
            QTest::newRow("the last response counts")
                << html.toLatin1() << QStringList{"Praise|S|c|" + D + "|hans|2143|second"} << "1/0/0";
        }
        {
            FakeFeedback a = entry(QStringLiteral("ida"), QStringLiteral("hm"));
            a.rating = QStringLiteral("Withdrawn");
            // An unknown rating word is kept as text but counted under none of the three.
            QTest::newRow("unknown rating word")
                << feedbackPage({a}) << QStringList{"Withdrawn|S|hm|" + D + "|ida|2143|"} << "0/0/0";
        }
        {
            FakeFeedback a = entry(QStringLiteral("o'neil"), QStringLiteral("don't worry &amp; relax"));
            // "&amp;" in the page is decoded to "&", and apostrophes pass through unchanged.
            QTest::newRow("apostrophes and entities")
                << feedbackPage({a}) << QStringList{"Praise|S|don't worry & relax|" + D + "|o'neil|2143|"}
                << "1/0/0";
        }
        {
            FakeFeedback a = entry(QStringLiteral("jan"), QStringLiteral("one"));
            FakeFeedback b = entry(QStringLiteral("kai"), QStringLiteral("two"));
            b.date = QStringLiteral("Jan-02-04 08:30:00 PST");
            b.rating = QStringLiteral("Complaint");
            QTest::newRow("two entries") << feedbackPage({a, b})
                                         << QStringList{"Praise|S|one|" + D + "|jan|2143|",
                                                        "Complaint|S|two|Jan-02-04 08:30:00 PST|kai|2143|"}
                                         << "1/0/1";
        }
    }

    void entries()
    {
        QFETCH(QByteArray, page);
        QFETCH(QStringList, expected);
        QFETCH(QString, counts);
        FeedbackCounts c;
        // c starts at zero here; the parser adds to it.
        const FeedbackPageResult r = ParseFeedbackPage(QString::fromLatin1(page), c);
        QCOMPARE(lines(r), expected);
        QCOMPARE(QStringLiteral("%1/%2/%3").arg(c.praise).arg(c.neutral).arg(c.complaint), counts);
        // None of these pages is broken, and none is full, since all have fewer than 50 entries.
        QVERIFY(!r.brokenEntry);
        QVERIFY(!r.full);
    }

    void dateValue()
    {
        FeedbackCounts c;
        const FeedbackPageResult r =
            ParseFeedbackPage(QString::fromLatin1(feedbackPage({FakeFeedback()})), c);
        QCOMPARE(r.entries.size(), 1);
        // Jul-20-03 13:00:00 PDT is 20:00 UTC.
        QCOMPARE(r.entries.first().date.UtcSqlText(), QStringLiteral("37822.833333"));
    }

    void fullPage_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<bool>("full");
        // Full means exactly 50 entries here; 49 and 1 are not full.
        QTest::newRow("49") << 49 << false;
        QTest::newRow("50") << 50 << true;
        QTest::newRow("1") << 1 << false;
    }

    void fullPage()
    {
        QFETCH(int, count);
        QFETCH(bool, full);
        FeedbackCounts c;
        const FeedbackPageResult r =
            ParseFeedbackPage(QString::fromLatin1(feedbackPage(numberedFeedback(1, count))), c);
        QCOMPARE(r.entries.size(), count);
        QCOMPARE(r.full, full);
        // The last entry is also checked, so an entry dropped at the end would show.
        QCOMPARE(r.entries.last().comment, QStringLiteral("Entry %1").arg(count));
        QCOMPARE(c.praise + c.neutral + c.complaint, count);
    }

    // The parser adds to the counts it is given: entries 1 to 10 hold 8 Praise, 1 Neutral (3) and
    // 1 Complaint (7), so 10+8, 2+1 and 1+1.
    void countsAddUp()
    {
        FeedbackCounts c;
        c.praise = 10;
        c.neutral = 2;
        c.complaint = 1;
        ParseFeedbackPage(QString::fromLatin1(feedbackPage(numberedFeedback(1, 10))), c);
        QCOMPARE(c.praise, 18);
        QCOMPARE(c.neutral, 3);
        QCOMPARE(c.complaint, 2);
    }

    void noEntries_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<bool>("unavailable");
        QTest::addColumn<bool>("noTable");
        // Flagged as unavailable even though "S/B" is present, and then not as missing a table.
        QTest::newRow("unavailable") << "<html><h1>Our Site Is Temporarily Unavailable</h1> S/B x</html>"
                                     << true << false;
        QTest::newRow("no S/B") << "<html><p>No feedback yet</p></html>" << false << true;
        QTest::newRow("empty answer") << "" << false << true;
        // "S/B" is found, so there is a table, but no entry can be read: too few tokens, a "Left
        // by" before the rows, or "S/B" at the very end.
        QTest::newRow("too few tokens") << "<p>S/B </p><tr><td>x</td>" << false << false;
        QTest::newRow("table cut by Left by")
            << "<p>S/B </p>Left by<tr><td>a</td><td>b</td><td>c</td>" << false << false;
        QTest::newRow("S/B at the very end") << "S/B" << false << false;
    }

    void noEntries()
    {
        QFETCH(QString, page);
        QFETCH(bool, unavailable);
        QFETCH(bool, noTable);
        FeedbackCounts c;
        const FeedbackPageResult r = ParseFeedbackPage(page, c);
        QVERIFY(r.entries.isEmpty());
        QCOMPARE(r.siteUnavailable, unavailable);
        QCOMPARE(r.noTable, noTable);
        QVERIFY(!r.full);
        QCOMPARE(c.praise + c.neutral + c.complaint, 0);
    }

    // Pages that end within an entry or hold no date where one belongs give the entries before
    // it, never a crash, and are not full.
    void brokenPages_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<int>("entries");
        // thirdRow is the start of entry 3's first row, found by searching back from its comment.
        const QString three = QString::fromLatin1(feedbackPage(numberedFeedback(1, 3)));
        const qsizetype third = three.indexOf(QLatin1String("Entry 3"));
        const qsizetype thirdRow = three.lastIndexOf(QLatin1String("<tr><td><a"), third);
        QTest::newRow("ends after the rater")
            << three.left(three.indexOf(QLatin1String("</a>"), thirdRow) + 4) << 2;
        QTest::newRow("ends after the date") << three.left(three.indexOf(D, thirdRow) + D.size()) << 2;
        QTest::newRow("ends after the rating word")
            << three.left(three.indexOf(QLatin1String("<td>:"), thirdRow)) << 2;
        QString noDate = three;
        // The date of entry 3 becomes a text that is not a date.
        noDate.replace(three.indexOf(D, thirdRow), D.size(), QStringLiteral("yesterday"));
        QTest::newRow("no date in entry 3") << noDate << 2;
        FakeFeedback bad = entry(QStringLiteral("x"), QStringLiteral("y"));
        bad.score = QStringLiteral("5");
        bad.extra = QStringLiteral("star");
        bad.date = QStringLiteral("soon");
        // With a score and an extra token, the date slot holds "soon", which is no date; only the
        // first entry is kept.
        QTest::newRow("untested date is no date")
            << QString::fromLatin1(feedbackPage({FakeFeedback(), bad})) << 1;
        // The page is cut before the table's end, and a Response row with no text follows; even
        // the entry before it is not kept.
        QTest::newRow("response is the last token")
            << QString::fromLatin1(feedbackPage({FakeFeedback()})).section(QStringLiteral("</table>"), 0, 0) +
                   QStringLiteral("<tr><td>Response</td></tr>")
            << 0;
        QTest::newRow("only markers") << "S/B <tr><tr><tr><tr>" << 0;
        QTest::newRow("rater and parenthesis only") << "S/B <tr><td>a</td><td>(</td><td>1</td>" << 0;
    }

    void brokenPages()
    {
        QFETCH(QString, page);
        QFETCH(int, entries);
        FeedbackCounts c;
        const FeedbackPageResult r = ParseFeedbackPage(page, c);
        QCOMPARE(r.entries.size(), entries);
        // Every case flags a broken entry with a problem text, is not full, and counts only the
        // entries kept.
        QVERIFY(r.brokenEntry);
        QVERIFY(!r.problem.isEmpty());
        QVERIFY(!r.full);
        QCOMPARE(c.praise + c.neutral + c.complaint, entries);
    }

    void address_data()
    {
        QTest::addColumn<QString>("member");
        QTest::addColumn<int>("page");
        QTest::addColumn<QString>("address");
        const QString base = QStringLiteral("http://h/aw-cgi/eBayISAPI.dll?ViewFeedback&userid=");
        QTest::newRow("plain") << "seller1" << 1 << base + "seller1&page=1&items=50";
        QTest::newRow("page 3") << "a.b-c_d" << 3 << base + "a.b-c_d&page=3&items=50";
        // Reserved characters are percent-encoded, and the blank becomes %20, not "+".
        QTest::newRow("ampersand, blank, hash, plus")
            << "a&b c#d+e" << 1 << base + "a%26b%20c%23d%2Be&page=1&items=50";
        // Encoded, so a name cannot add its own page parameter.
        QTest::newRow("a name that is a key") << "x&page=9" << 2 << base + "x%26page%3D9&page=2&items=50";
        // Non-ASCII characters are encoded as their UTF-8 bytes.
        QTest::newRow("non-ASCII") << QStringLiteral("m\u00fcller") << 1
                                   << base + "m%C3%BCller&page=1&items=50";
    }

    void address()
    {
        QFETCH(QString, member);
        QFETCH(int, page);
        QFETCH(QString, address);
        QCOMPARE(FeedbackAddress(QStringLiteral("http://h"), member, page), address);
    }

    void ratingWords()
    {
        QCOMPARE(RatingOfWord(QStringLiteral("Praise")), FeedbackRating::Praise);
        QCOMPARE(RatingOfWord(QStringLiteral("Neutral")), FeedbackRating::Neutral);
        QCOMPARE(RatingOfWord(QStringLiteral("Complaint")), FeedbackRating::Complaint);
        // The match is case-sensitive, and the empty word gives Other.
        QCOMPARE(RatingOfWord(QStringLiteral("praise")), FeedbackRating::Other);
        QCOMPARE(RatingOfWord(QString()), FeedbackRating::Other);
    }
};

QTEST_GUILESS_MAIN(TestFeedbackParser)
#include "tst_feedbackparser.moc"
