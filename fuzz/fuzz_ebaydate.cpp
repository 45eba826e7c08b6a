// The eBay date parser, the stored-form reader, the remaining-time format and the item number
// reader on any text: they must end, stay in range and never read past their input.
#include "core/ebay/ebaydatetime.h"
#include "core/ebay/itemnumber.h"

#include <QByteArray>
#include <QString>

#include <cmath>
#include <cstdint>
#include <cstdlib>

using namespace bidlark;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    TEbayDateTime t;
    if (t.TryParse(text)) {
        // eBay years run from 1991 to 2099.
        if (!std::isfinite(t.utc()) || t.utc() < -3500 || t.utc() > 73100)
            std::abort();
        if (t.UtcSqlText().isEmpty() || !t.LocalDate().isValid())
            std::abort();
    } else if (t.utc() != 0.0 || t.local() != 0.0) {
        std::abort();
    }
    const TEbayDateTime stored = TEbayDateTime::fromStoredText(text);
    (void)stored.UtcSqlText();
    (void)stored.LocalText(true);
    (void)stored.ValueText();
    (void)RemainingTimeText(0.0, 1.5, text);
    (void)RemainingTimeText(stored.utc(), 40000.0, QStringLiteral("%d %d %d"));
    (void)ItemNumberFromUrl(text);
    (void)MonthNumber(text);
    (void)ZoneOffset(text);
    return 0;
}
