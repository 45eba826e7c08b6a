#pragma once

#include <QList>
#include <QString>

namespace bidlark {

class Database;

// The search of the item list's find dialog: the titles of all stored items (narrowed only by
// the item filter), stepped through hit by hit in product order.
class ItemSearch final
{
public:
    struct Hit
    {
        QString number;
        qint64 productId = 0;
    };

    struct Result
    {
        bool found = false;  // the text matched at least one item
        bool beep = false;   // already at the first / last hit
        bool hasHit = false; // `hit` is the hit to show
        Hit hit;
    };

    // Showing the dialog starts the search afresh.
    void reset() { m_position = -1; }
    int position() const { return m_position; }

    // The next hit downwards or upwards. The search text goes in as a quoted literal and matches
    // as typed ("%" and "_" are no wildcards; case is ignored); whole words means blanks on both
    // sides of it.
    Result next(Database &db, const QString &text, bool wholeWord, bool down, const QString &filterCondition);

    static QString query(const QString &text, bool wholeWord, const QString &filterCondition);

private:
    int m_position = -1;
};

} // namespace bidlark
