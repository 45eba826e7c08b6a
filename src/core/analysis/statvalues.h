#pragma once

#include <QString>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

// Helpers shared by the statistics and chart accumulators: reading the text values of a row
// without allocating, and the per-currency map they all keep.
namespace bidlark::stats {

// A stored number as a double; NULL, empty, no number or no finite number gives 0. Reads the leading number
// ("12.5", "3", "1e3") whatever the process locale.
inline double readDouble(const char *text)
{
    if (!text)
        return 0.0;
    while (*text == ' ')
        ++text;
    if (*text == '+')
        ++text;
    double v = 0.0;
    const auto r = std::from_chars(text, text + std::strlen(text), v);
    return r.ec == std::errc() && std::isfinite(v) ? v : 0.0;
}

// A stored whole number; a real such as "3.0" counts as its whole part, anything else as 0.
inline int readInt(const char *text)
{
    if (!text)
        return 0;
    while (*text == ' ')
        ++text;
    if (*text == '+')
        ++text;
    long long v = 0;
    const char *end = text + std::strlen(text);
    const auto r = std::from_chars(text, end, v);
    if (r.ec == std::errc() && (r.ptr == end || *r.ptr != '.'))
        return v > INT32_MAX ? INT32_MAX : (v < INT32_MIN ? INT32_MIN : static_cast<int>(v));
    return static_cast<int>(readDouble(text));
}

// A flag column: true when the text starts with 'Y'.
inline bool isYes(const char *text)
{
    return text && *text == 'Y';
}

// Records per currency, in the order the currencies were first met, looked up without regard
// to letter case ("EUR" and "eur" are one record, named as it was spelled first). Looking up a
// currency seen before allocates nothing, so accumulators can feed it every row of a query.
//
//   CurrencyMap<MyBuckets> map;
//   MyBuckets &b = map.find(row.raw(0));   // created zeroed (value-initialised) when new
//   for (const auto &[name, record] : map.entries()) ...
template <typename Record> class CurrencyMap
{
public:
    Record &find(const char *utf8)
    {
        const char *key = utf8 ? utf8 : "";
        const size_t len = std::strlen(key);
        if (m_last < m_keys.size() && sameCurrency(m_keys[m_last], key, len))
            return m_entries[m_last].second;
        for (size_t i = 0; i < m_keys.size(); ++i) {
            if (sameCurrency(m_keys[i], key, len)) {
                m_last = i;
                return m_entries[i].second;
            }
        }
        m_keys.emplace_back(key, len);
        m_entries.emplace_back(QString::fromUtf8(key, static_cast<qsizetype>(len)), Record{});
        m_last = m_entries.size() - 1;
        return m_entries.back().second;
    }

    const std::vector<std::pair<QString, Record>> &entries() const { return m_entries; }
    bool isEmpty() const { return m_entries.empty(); }

private:
    static bool sameCurrency(const std::string &seen, const char *key, size_t len)
    {
        if (seen.size() == len && std::memcmp(seen.data(), key, len) == 0)
            return true;
        bool ascii = true;
        for (size_t i = 0; i < len && ascii; ++i)
            ascii = static_cast<unsigned char>(key[i]) < 0x80;
        for (size_t i = 0; i < seen.size() && ascii; ++i)
            ascii = static_cast<unsigned char>(seen[i]) < 0x80;
        if (ascii) {
            if (seen.size() != len)
                return false;
            for (size_t i = 0; i < len; ++i) {
                char a = seen[i], b = key[i];
                if (a >= 'A' && a <= 'Z')
                    a = static_cast<char>(a - 'A' + 'a');
                if (b >= 'A' && b <= 'Z')
                    b = static_cast<char>(b - 'A' + 'a');
                if (a != b)
                    return false;
            }
            return true;
        }
        // Rare: letters beyond ASCII ("zł"); compare as text.
        return QString::fromUtf8(seen.data(), static_cast<qsizetype>(seen.size()))
                   .compare(QString::fromUtf8(key, static_cast<qsizetype>(len)), Qt::CaseInsensitive) == 0;
    }

    std::vector<std::string> m_keys;
    std::vector<std::pair<QString, Record>> m_entries;
    size_t m_last = 0;
};

} // namespace bidlark::stats
