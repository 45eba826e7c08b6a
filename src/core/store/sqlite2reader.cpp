/*
 * Reads an SQLite 2 database image held wholly in memory. openData checks the header text, the
 * byte order mark and the format number, then readMaster walks the master tree at page 2 and turns
 * each "table" row into a Sqlite2Table by parsing its CREATE TABLE text. walkPage visits a tree in
 * key order: it recurses into the left child before each cell and into the right child last, and
 * hands each cell's payload to a callback. readPayload gathers that payload from the page and its
 * overflow chain, and decodeRecord turns it into a Sqlite2Row. Every failure goes through damaged,
 * which stores the message in m_error and returns false, and readTable relies on the pages, byte
 * order and page count that openData set.
 */
#include "core/store/sqlite2reader.h"

#include <QFile>

#include <algorithm>
#include <bitset>
#include <cstring>

namespace bidlark {

namespace {

// 47 characters and the closing NUL.
constexpr char kHeader[] = "** This file contains an SQLite 2.1 database **";
// The header text is compared with its NUL included, and the byte order mark follows right at this
// offset.
constexpr int kHeaderSize = 48;
// Read at offset 48 of page 1 in both byte orders; whichever order yields this value becomes the
// file's order for every later u16 and u32.
constexpr quint32 kMagic = 0xDAE37528u;
// A cell keeps at most this many payload bytes on its own page: 12 header bytes plus 236 payload
// bytes end at cell offset 248, where readPayload finds the first overflow page number.
constexpr int kMaxLocalPayload = 236;
// Each overflow page spends its first 4 bytes on the next page number, which leaves 1020 bytes of
// payload per page.
constexpr int kOverflowPayload = Sqlite2Reader::PageSize - 4;
// Evaluates to 63 and caps how many cells walkPage follows on one page.
constexpr int kMaxCellsPerPage = (Sqlite2Reader::PageSize - 8) / 16;
// Deepest recursion walkPage accepts, counted from the root at depth 0.
constexpr int kMaxDepth = 64;
// The master table's tree always starts at page 2, which is why openData needs at least two pages.
constexpr int kMasterRoot = 2;

bool equalsNoCase(const QByteArray &a, const char *b)
{
    return a.compare(QByteArray(b), Qt::CaseInsensitive) == 0;
}

// ---- the column list of a CREATE TABLE statement ----

struct Token
{
    // Word is a run of word bytes, Quoted a text in apostrophes, double quotes or brackets, and
    // Punct any other single byte.
    enum Kind { Word, Quoted, Punct };
    Kind kind = Word;
    QByteArray text; // a quoted name without its quotes
};

// Bytes from 0x80 up count as word bytes, so names in any 8-bit encoding stay one token.
bool isWordByte(uchar c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c >= 0x80;
}

// Quotes end with `close`; a doubled closing quote inside stands for one (not in [...]).
bool readQuoted(const QByteArray &sql, qsizetype *pos, char close, bool doubling, QByteArray *out)
{
    // *pos points at the opening quote, so reading starts one byte after it.
    qsizetype i = *pos + 1;
    out->clear();
    while (i < sql.size()) {
        const char c = sql.at(i);
        if (c == close) {
            // With doubling, two closing quotes yield one: 'it''s' reads as it's. Brackets pass
            // false, so the first ] always ends the name.
            if (doubling && i + 1 < sql.size() && sql.at(i + 1) == close) {
                out->append(close);
                i += 2;
                continue;
            }
            *pos = i + 1;
            // On success *pos lies just past the closing quote, where tokenize continues.
            return true;
        }
        out->append(c);
        ++i;
    }
    // Without a closing quote *pos is left unchanged and tokenize fails.
    return false;
}

// Splits SQL into tokens and drops whitespace, control bytes and both comment styles; it fails
// only on an unclosed quote.
bool tokenize(const QByteArray &sql, std::vector<Token> *tokens)
{
    qsizetype i = 0;
    const qsizetype n = sql.size();
    while (i < n) {
        const uchar c = static_cast<uchar>(sql.at(i));
        // Every byte up to the space, control bytes included, separates tokens.
        if (c <= ' ') {
            ++i;
        } else if (c == '-' && i + 1 < n && sql.at(i + 1) == '-') {
            // A line comment stops at the newline, which the next turn skips as whitespace.
            while (i < n && sql.at(i) != '\n')
                ++i;
        } else if (c == '/' && i + 1 < n && sql.at(i + 1) == '*') {
            const qsizetype end = sql.indexOf("*/", i + 2);
            // An unclosed block comment swallows the rest of the text.
            i = end < 0 ? n : end + 2;
        } else if (isWordByte(c)) {
            const qsizetype start = i;
            while (i < n && isWordByte(static_cast<uchar>(sql.at(i))))
                ++i;
            tokens->push_back({Token::Word, sql.mid(start, i - start)});
        } else if (c == '\'' || c == '"' || c == '[') {
            Token t{Token::Quoted, {}};
            // The closing character is ] for [ and the opening quote itself otherwise; doubling
            // applies to the quote characters only.
            if (!readQuoted(sql, &i, c == '[' ? ']' : char(c), c != '[', &t.text))
                return false;
            tokens->push_back(std::move(t));
        } else {
            // Each such byte is its own token, so brackets, commas and dots can be matched one by
            // one below.
            tokens->push_back({Token::Punct, QByteArray(1, char(c))});
            ++i;
        }
    }
    return true;
}

bool isWord(const Token &t, const char *word)
{
    return t.kind == Token::Word && equalsNoCase(t.text, word);
}

bool isPunct(const Token &t, char c)
{
    return t.kind == Token::Punct && t.text.size() == 1 && t.text.at(0) == c;
}

// Words that open a table constraint element instead of a column definition.
bool isConstraintStart(const Token &t)
{
    static const char *const words[] = {"CONSTRAINT", "PRIMARY", "UNIQUE", "CHECK", "FOREIGN"};
    return std::any_of(std::begin(words), std::end(words), [&](const char *w) { return isWord(t, w); });
}

// Words that end a column's type and begin its constraints.
bool isColumnConstraintWord(const Token &t)
{
    static const char *const words[] = {"CONSTRAINT", "PRIMARY", "NOT", "NULL", "UNIQUE",
                                        "CHECK", "DEFAULT", "COLLATE", "REFERENCES"};
    return std::any_of(std::begin(words), std::end(words), [&](const char *w) { return isWord(t, w); });
}

// Index of "PRIMARY KEY" in the tokens, or -1.
int findPrimaryKey(const std::vector<Token> &element, size_t from)
{
    // Needs a KEY token right after PRIMARY, so the loop stops one token before the end.
    for (size_t i = from; i + 1 < element.size(); ++i)
        if (isWord(element[i], "PRIMARY") && isWord(element[i + 1], "KEY"))
            return static_cast<int>(i);
    return -1;
}

} // namespace

// Accepts CREATE [TEMP|TEMPORARY] TABLE name[.name] ( elements ), fills columns in declaration
// order and sets rowidColumn when the primary key is one column of type INTEGER. For "CREATE TABLE
// t (id INTEGER PRIMARY KEY, name TEXT)" the columns are id and name and rowidColumn is 0. Tokens
// after the closing bracket are not looked at.
bool Sqlite2Reader::parseCreateTable(const QByteArray &sql, QByteArrayList *columns, int *rowidColumn)
{
    // Both outputs are reset first, so they are empty or -1 after any failure.
    columns->clear();
    *rowidColumn = -1;
    std::vector<Token> t;
    if (!tokenize(sql, &t))
        return false;
    size_t i = 0;
    if (i >= t.size() || !isWord(t[i], "CREATE"))
        return false;
    ++i;
    if (i < t.size() && (isWord(t[i], "TEMP") || isWord(t[i], "TEMPORARY")))
        ++i;
    if (i >= t.size() || !isWord(t[i], "TABLE"))
        return false;
    ++i;
    // The table name may be any word or quoted token, but not punctuation.
    if (i >= t.size() || t[i].kind == Token::Punct)
        return false;
    ++i;
    // A qualified name such as db.t skips its second part as well.
    if (i + 1 < t.size() && isPunct(t[i], '.') && t[i + 1].kind != Token::Punct)
        i += 2;
    if (i >= t.size() || !isPunct(t[i], '('))
        return false;
    ++i;

    // The elements between the brackets, split at commas outside nested brackets.
    std::vector<std::vector<Token>> elements(1);
    // Depth counts brackets nested inside the list, so the comma in DECIMAL(10,2) stays inside one
    // element.
    int depth = 0;
    bool closed = false;
    for (; i < t.size(); ++i) {
        if (isPunct(t[i], '(')) {
            ++depth;
        } else if (isPunct(t[i], ')')) {
            if (depth == 0) {
                closed = true;
                break;
            }
            --depth;
        } else if (depth == 0 && isPunct(t[i], ',')) {
            elements.emplace_back();
            continue;
        }
        // Nested brackets are kept as tokens of the element, so a type such as VARCHAR(20) keeps
        // them.
        elements.back().push_back(t[i]);
    }
    // Without the matching close bracket the statement is incomplete.
    if (!closed)
        return false;

    QByteArrayList types;
    int pkColumn = -1;
    QByteArray pkName;
    for (const std::vector<Token> &e : elements) {
        // An empty element, as from "(a,,b)" or "()", fails the whole parse.
        if (e.empty())
            return false;
        if (e[0].kind == Token::Word && isConstraintStart(e[0])) {
            // "PRIMARY KEY (col)" naming exactly one column.
            const int pk = findPrimaryKey(e, 0);
            // Only the first table-level PRIMARY KEY that names exactly one column is kept:
            // "PRIMARY KEY (id)" sets pkName, while "PRIMARY KEY (a, b)" is skipped.
            if (pk >= 0 && pkName.isEmpty() && size_t(pk) + 4 < e.size() && isPunct(e[pk + 2], '(')
                && e[pk + 3].kind != Token::Punct && isPunct(e[pk + 4], ')'))
                pkName = e[pk + 3].text;
            continue;
        }
        // A column definition must begin with its name.
        if (e[0].kind == Token::Punct)
            return false;
        columns->append(e[0].text);
        QByteArray type;
        size_t k = 1;
        // The type is the tokens up to the first constraint word joined with no spaces: VARCHAR (
        // 20 ) gives VARCHAR(20), and UNSIGNED INTEGER gives UNSIGNEDINTEGER, which does not match
        // INTEGER below.
        for (; k < e.size() && !isColumnConstraintWord(e[k]); ++k)
            type += e[k].text;
        types.append(type);
        // The search starts after the type; the first column-level key wins, and a table-level key
        // name is used only when no column has one.
        if (pkColumn < 0 && findPrimaryKey(e, k) >= 0)
            pkColumn = static_cast<int>(columns->size()) - 1;
    }
    // A list made only of table constraints declares no columns and is refused.
    if (columns->isEmpty())
        return false;
    if (pkColumn < 0 && !pkName.isEmpty()) {
        // The table-level key name is matched against the columns without case.
        for (int c = 0; c < columns->size(); ++c)
            if (columns->at(c).compare(pkName, Qt::CaseInsensitive) == 0) {
                pkColumn = c;
                break;
            }
    }
    // Only the type INTEGER, in any case, makes the key column show the row id; INT or INTEGER(10)
    // leave rowidColumn at -1.
    if (pkColumn >= 0 && equalsNoCase(types.at(pkColumn), "INTEGER"))
        *rowidColumn = pkColumn;
    return true;
}

bool Sqlite2Reader::hasSqlite2Header(const QByteArray &start)
{
    // Needs all 48 bytes, NUL included, so a shorter start never matches.
    return start.size() >= kHeaderSize && std::memcmp(start.constData(), kHeader, kHeaderSize) == 0;
}

bool Sqlite2Reader::isSqlite2File(const QString &fileName)
{
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    // Reads at most the header's 48 bytes; a shorter file gives a short array and so false.
    return hasSqlite2Header(f.read(kHeaderSize));
}

bool Sqlite2Reader::open(const QString &fileName)
{
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly)) {
        m_error = QStringLiteral("cannot read %1: %2").arg(fileName, f.errorString());
        return false;
    }
    // The whole file is loaded into memory; every page is read from this copy later.
    QByteArray data = f.readAll();
    // readAll can stop short on a read error, so the device's error is checked as well.
    if (f.error() != QFileDevice::NoError) {
        m_error = QStringLiteral("cannot read %1: %2").arg(fileName, f.errorString());
        return false;
    }
    return openData(std::move(data));
}

// Always returns false, so callers can write return damaged(...).
bool Sqlite2Reader::damaged(const QString &what)
{
    m_error = QStringLiteral("damaged file: %1").arg(what);
    return false;
}

const uchar *Sqlite2Reader::pageData(int page) const
{
    // Page numbers start at 1: page 1 begins at offset 0 and page 2 at 1024. Callers keep page
    // within 1..m_pageCount before calling.
    return reinterpret_cast<const uchar *>(m_data.constData()) + qsizetype(page - 1) * PageSize;
}

quint32 Sqlite2Reader::u32(int page, int offset) const
{
    const uchar *p = pageData(page) + offset;
    // The byte order is the one openData found in the file.
    if (m_bigEndian)
        return quint32(p[0]) << 24 | quint32(p[1]) << 16 | quint32(p[2]) << 8 | p[3];
    return quint32(p[3]) << 24 | quint32(p[2]) << 16 | quint32(p[1]) << 8 | p[0];
}

quint16 Sqlite2Reader::u16(int page, int offset) const
{
    const uchar *p = pageData(page) + offset;
    return m_bigEndian ? quint16(p[0] << 8 | p[1]) : quint16(p[1] << 8 | p[0]);
}

// Takes the bytes and clears the master rows, tables and error of any earlier open before
// checking, so a failed open leaves no tables behind.
bool Sqlite2Reader::openData(QByteArray data)
{
    m_data = std::move(data);
    m_master.clear();
    m_tables.clear();
    m_error.clear();
    if (!hasSqlite2Header(m_data)) {
        m_error = QStringLiteral("not a database of the SQLite 2 format");
        return false;
    }
    // Only whole pages count; the library never wrote a partial one.
    const qsizetype pages = m_data.size() / PageSize;
    // Example: a 2100-byte file counts as two pages and its last 52 bytes are ignored.
    if (pages < 2)
        return damaged(QStringLiteral("shorter than its first two pages"));
    // Keeps the page count within int, the type of m_pageCount and of every page number used here.
    if (pages > 0x7fffffff / PageSize)
        return damaged(QStringLiteral("too large"));
    m_pageCount = static_cast<int>(pages);
    // The byte order mark sits directly after the 48 header bytes.
    const uchar *p = reinterpret_cast<const uchar *>(m_data.constData()) + kHeaderSize;
    const quint32 little = quint32(p[3]) << 24 | quint32(p[2]) << 16 | quint32(p[1]) << 8 | p[0];
    const quint32 big = quint32(p[0]) << 24 | quint32(p[1]) << 16 | quint32(p[2]) << 8 | p[3];
    if (little == kMagic)
        m_bigEndian = false;
    else if (big == kMagic)
        m_bigEndian = true;
    else
        return damaged(QStringLiteral("the byte order mark is missing"));
    // The format number at offset 64 of page 1 is read in the file's byte order, and values above
    // 4 are refused.
    const quint32 format = u32(1, 64);
    if (format > 4)
        return damaged(QStringLiteral("unknown file format %1").arg(format));
    return readMaster();
}

bool Sqlite2Reader::readPayload(int page, int cell, std::vector<bool> &used, QByteArray *payload, int *keySize)
{
    // Cell header as read here: key size low 16 bits at +4 with its high byte at +8, data size low
    // 16 bits at +10 with its high byte at +9, payload from +12.
    const uchar *p = pageData(page);
    // Example: a u16 of 300 with a high byte of 1 gives 65836.
    const qint64 nKey = u16(page, cell + 4) + 65536 * qint64(p[cell + 8]);
    const qint64 nData = u16(page, cell + 10) + 65536 * qint64(p[cell + 9]);
    const qint64 total = nKey + nData;
    const qint64 local = std::min<qint64>(total, kMaxLocalPayload);
    // A cell with overflow takes 252 bytes (12 header, 236 payload, 4 for the first overflow
    // page), one without it 12 plus its payload, and either must end inside the page.
    if (total > kMaxLocalPayload ? cell + 252 > PageSize : cell + 12 + local > PageSize)
        return damaged(QStringLiteral("a cell runs past the end of page %1").arg(page));
    // Example: a total of 2000 leaves 1764 after the 236 local bytes, which fill two overflow
    // pages of 1020 and 744 bytes.
    qint64 remaining = total - local;
    // Refuse a size that the file could not hold before allocating it.
    if ((remaining + kOverflowPayload - 1) / kOverflowPayload > m_pageCount)
        return damaged(QStringLiteral("a row on page %1 is larger than the file").arg(page));
    // Allocated only after the size check above, so its size is bounded by the file's page count.
    payload->resize(static_cast<qsizetype>(total));
    char *out = payload->data();
    std::memcpy(out, p + cell + 12, static_cast<size_t>(local));
    out += local;
    if (remaining > 0) {
        quint32 next = u32(page, cell + 248);
        while (remaining > 0) {
            // Pages 0 and 1 are never overflow pages; 0 means the chain ended while bytes were
            // still missing.
            if (next < 2 || next > quint32(m_pageCount))
                return damaged(next == 0 ? QStringLiteral("an overflow chain from page %1 ends too early").arg(page)
                                         : QStringLiteral("an overflow chain from page %1 leaves the file").arg(page));
            // used is shared with walkPage, so an overflow page that is also a tree page, or sits
            // in two chains, is caught.
            if (used[next])
                return damaged(QStringLiteral("page %1 is used twice").arg(next));
            used[next] = true;
            const qint64 n = std::min<qint64>(remaining, kOverflowPayload);
            std::memcpy(out, pageData(int(next)) + 4, static_cast<size_t>(n));
            out += n;
            remaining -= n;
            // The link to the next page sits at offset 0 and is followed only while bytes remain.
            next = u32(int(next), 0);
        }
    }
    *keySize = static_cast<int>(nKey);
    // keySize is written only when the whole payload was read.
    return true;
}

// Visits each cell after the subtree of its left child, in chain order, and the right child last,
// which for a B-tree yields key order. A callback that asks to stop sets *stopped, and every level
// then returns true at once.
bool Sqlite2Reader::walkPage(int page, int depth, std::vector<bool> &used, const CellCallback &callback, bool *stopped)
{
    if (page < 2 || page > m_pageCount)
        return damaged(QStringLiteral("a tree links to page %1, outside the file").arg(page));
    if (used[page])
        return damaged(QStringLiteral("page %1 is used twice").arg(page));
    if (depth > kMaxDepth)
        return damaged(QStringLiteral("a tree is deeper than %1 levels").arg(kMaxDepth));
    used[page] = true;
    // The right child is at page offset 0 and the first cell offset at 4; 0 means none.
    const quint32 right = u32(page, 0);
    int cell = u16(page, 4);
    int cells = 0;
    // Cell offsets are multiples of 4, so one bit per 4-byte slot, 256 in all, records each offset
    // already seen on this page.
    std::bitset<PageSize / 4> seen;
    QByteArray payload;
    while (cell != 0) {
        // Offsets below 8 lie in the page header, and the 12-byte cell header must fit in the
        // page.
        if (cell < 8 || cell % 4 != 0 || cell + 12 > PageSize)
            return damaged(QStringLiteral("a cell of page %1 lies at a wrong place").arg(page));
        if (seen[size_t(cell / 4)] || ++cells > kMaxCellsPerPage)
            return damaged(QStringLiteral("the cells of page %1 form a loop").arg(page));
        seen[size_t(cell / 4)] = true;
        // Next cell offset at +6 and left child at +0 are read before recursing, since payload
        // reads may reuse nothing of the page but need the cell as it stands.
        const int next = u16(page, cell + 6);
        const quint32 left = u32(page, cell);
        if (left != 0) {
            // Only the upper bound is checked here; the recursive call checks the lower bound,
            // reuse and depth.
            if (left > quint32(m_pageCount))
                return damaged(QStringLiteral("a tree links to page %1, outside the file").arg(left));
            if (!walkPage(int(left), depth + 1, used, callback, stopped))
                return false;
            if (*stopped)
                return true;
        }
        int keySize = 0;
        if (!readPayload(page, cell, used, &payload, &keySize))
            return false;
        // The payload buffer is reused for each cell, so the callback must copy what it keeps.
        if (callback(payload, keySize)) {
            *stopped = true;
            return true;
        }
        cell = next;
    }
    if (right != 0) {
        if (right > quint32(m_pageCount))
            return damaged(QStringLiteral("a tree links to page %1, outside the file").arg(right));
        // The right child counts as one level deeper, like the left children.
        return walkPage(int(right), depth + 1, used, callback, stopped);
    }
    return true;
}

bool Sqlite2Reader::walk(int root, const CellCallback &callback)
{
    // Indexed by page number, so slots 0 and 1 stay unused; each walk gets a fresh map, so pages
    // are tracked only within one tree.
    std::vector<bool> used(static_cast<size_t>(m_pageCount) + 1, false);
    bool stopped = false;
    return walkPage(root, 0, used, callback, &stopped);
}

bool Sqlite2Reader::decodeRecord(const QByteArray &payload, int keySize, int columns, int rowidColumn, Sqlite2Row *row)
{
    // Table keys are exactly the 4-byte row id.
    if (keySize != 4 || payload.size() < 4)
        return damaged(QStringLiteral("a row's key is not a row id"));
    const uchar *k = reinterpret_cast<const uchar *>(payload.constData());
    // The row id is stored big-endian with its top bit flipped, whatever the file's byte order:
    // bytes 80 00 00 05 give 5 and 7F FF FF FF give -1.
    row->rowid = static_cast<qint32>((quint32(k[0]) << 24 | quint32(k[1]) << 16 | quint32(k[2]) << 8 | k[3]) ^ 0x80000000u);

    const uchar *rec = k + 4;
    const qint64 length = payload.size() - 4;
    // Record offsets take 1, 2 or 3 little-endian bytes, by record length: a 200-byte record uses
    // 1 and a 300-byte one 2.
    const int width = length < 256 ? 1 : length < 65536 ? 2 : 3;
    auto offsetAt = [&](qint64 i) {
        const uchar *p = rec + i * width;
        qint64 v = p[0];
        if (width > 1)
            v |= qint64(p[1]) << 8;
        if (width > 2)
            v |= qint64(p[2]) << 16;
        return v;
    };
    // The record must hold at least its first offset.
    if (length < width)
        return damaged(QStringLiteral("row %1 has no record").arg(row->rowid));
    // The first offset is where field data begins, so it is the size of the offset table, which
    // has one entry more than there are fields: width 1 and a first offset of 4 mean 3 fields.
    const qint64 first = offsetAt(0);
    // With first within length, every offset entry read below lies inside the record.
    if (first < width || first % width != 0 || first > length)
        return damaged(QStringLiteral("the record of row %1 is broken").arg(row->rowid));
    const qint64 fields = first / width - 1;

    // The row is reused between calls, so every column is reset here.
    row->fields.resize(columns);
    row->nulls.assign(static_cast<size_t>(columns), true);
    qint64 start = first;
    for (qint64 i = 0; i < fields; ++i) {
        // Entry i + 1 ends field i and starts field i + 1.
        const qint64 end = offsetAt(i + 1);
        if (end < start || end > length)
            return damaged(QStringLiteral("the record of row %1 is broken").arg(row->rowid));
        // The library's values are C strings: one NUL, at the end.
        if (end > start && (rec[end - 1] != 0 || std::memchr(rec + start, 0, size_t(end - start - 1))))
            return damaged(QStringLiteral("a value of row %1 is not closed").arg(row->rowid));
        // Fields beyond the column count are checked but dropped.
        if (i < columns) {
            // Equal offsets mean NULL; a value's bytes exclude its closing NUL.
            if (end > start) {
                row->fields[i] = QByteArray(reinterpret_cast<const char *>(rec + start), end - start - 1);
                row->nulls[static_cast<size_t>(i)] = false;
            } else {
                row->fields[i].clear();
            }
        }
        start = end;
    }
    // Trailing fields the record lacks stay NULL.
    for (qint64 i = fields; i < columns; ++i)
        row->fields[i].clear();
    // The row id column's stored value is replaced by the row id in decimal, such as "5" for row
    // 5.
    if (rowidColumn >= 0 && rowidColumn < columns) {
        row->fields[rowidColumn] = QByteArray::number(row->rowid);
        row->nulls[static_cast<size_t>(rowidColumn)] = false;
    }
    return true;
}

bool Sqlite2Reader::readMaster()
{
    Sqlite2Row row;
    // Master records are decoded into five fields, used as type, name, table name, root page as
    // decimal text, and SQL.
    const bool ok = walk(kMasterRoot, [&](const QByteArray &payload, int keySize) {
        // Returning true stops the walk without walk itself failing, so m_error, which
        // decodeRecord set, is checked after it.
        if (!decodeRecord(payload, keySize, 5, -1, &row))
            return true;
        Sqlite2MasterEntry e;
        e.rowid = row.rowid;
        e.type = row.fields[0];
        e.name = row.fields[1];
        e.tableName = row.fields[2];
        bool numberOk = false;
        // A root page that is not a number becomes -1, which the loop below refuses for tables.
        e.rootPage = row.fields[3].toInt(&numberOk);
        if (!numberOk)
            e.rootPage = -1;
        e.sql = row.fields[4];
        e.sqlIsNull = row.isNull(4);
        m_master.push_back(std::move(e));
        return false;
    });
    if (!ok || !m_error.isEmpty())
        return false;
    for (const Sqlite2MasterEntry &e : m_master) {
        // Only the exact lowercase type "table" becomes a Sqlite2Table; other rows stay only in
        // m_master.
        if (e.type != "table")
            continue;
        Sqlite2Table t;
        t.name = e.name;
        t.sql = e.sql;
        t.rootPage = e.rootPage;
        // One unreadable table fails the whole open.
        if (e.rootPage < 2 || e.rootPage > m_pageCount)
            return damaged(QStringLiteral("table %1 has no valid root page").arg(QString::fromLatin1(e.name)));
        if (e.sqlIsNull || !parseCreateTable(e.sql, &t.columns, &t.rowidColumn))
            return damaged(QStringLiteral("the layout of table %1 cannot be read").arg(QString::fromLatin1(e.name)));
        m_tables.push_back(std::move(t));
    }
    return true;
}

const Sqlite2Table *Sqlite2Reader::table(const QByteArray &name) const
{
    // A linear search that returns the first name matching without case.
    for (const Sqlite2Table &t : m_tables)
        if (t.name.compare(name, Qt::CaseInsensitive) == 0)
            return &t;
    return nullptr;
}

bool Sqlite2Reader::readTable(const Sqlite2Table &table, const RowCallback &callback)
{
    // Cleared first because an error set during this walk is what signals a bad record below.
    m_error.clear();
    Sqlite2Row row;
    const int columns = static_cast<int>(table.columns.size());
    const bool ok = walk(table.rootPage, [&](const QByteArray &payload, int keySize) {
        // A record that cannot be decoded stops the walk; the error is reported through m_error.
        if (!decodeRecord(payload, keySize, columns, table.rowidColumn, &row))
            return true;
        // The caller's true stops the walk, and readTable then still returns true.
        return callback(row);
    });
    return ok && m_error.isEmpty();
}

} // namespace bidlark
