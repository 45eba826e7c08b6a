/*
 * A printf-like formatter over QVariant arguments. FormatText walks the format once: it copies
 * plain text, turns "%%" into a percent sign, and hands each conversion that parseConversion
 * accepts to formatOne with the next argument. formatOne picks the string, integer or real path
 * through kindClass, converts the argument with toInteger or toReal, and lets pad apply width and
 * flags last. FormatConversions runs the same scan without arguments, so its list lines up with
 * the argument slots FormatText fills.
 */
#include "core/app/textformat.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace bidlark {

namespace {

struct Conversion
{
    // Flags may repeat and come in any order; in pad, left justification wins over zero fill.
    bool left = false;
    bool zero = false;
    bool plus = false;
    // Width 0 means no padding. Precision -1 means none was written, and "%.f" sets it to 0.
    int width = 0;
    int precision = -1;
    QChar kind;   // the conversion letter as written
    qsizetype end = 0; // index just past the conversion
};

// Only these letters end a conversion, so "%c", "%p" or "%n" stay in the text as written.
bool isConversionLetter(QChar c)
{
    switch (c.unicode()) {
    case 's': case 'd': case 'i': case 'u': case 'x': case 'X':
    case 'f': case 'F': case 'e': case 'E': case 'g': case 'G':
        return true;
    default:
        return false;
    }
}

// Reads the conversion that starts with the "%" at `start`; false when it is none.
bool parseConversion(const QString &format, qsizetype start, Conversion *c)
{
    const qsizetype n = format.size();
    qsizetype i = start + 1;
    for (; i < n; ++i) {
        const QChar ch = format.at(i);
        if (ch == QLatin1Char('-'))
            c->left = true;
        else if (ch == QLatin1Char('0'))
            c->zero = true;
        else if (ch == QLatin1Char('+'))
            c->plus = true;
        else
            break;
    }
    // Widths and precisions beyond this are typing errors, not layouts.
    constexpr int kMaxField = 999;
    // Takes only ASCII digits and caps the value at kMaxField on every step, so "%5000d" gets
    // width 999 and the sum cannot overflow.
    auto readNumber = [&](int *value) {
        int v = 0;
        bool any = false;
        while (i < n && format.at(i).isDigit() && format.at(i).unicode() < 128) {
            v = std::min(kMaxField, v * 10 + (format.at(i).unicode() - '0'));
            ++i;
            any = true;
        }
        if (any)
            *value = v;
        return any;
    };
    readNumber(&c->width);
    if (i < n && format.at(i) == QLatin1Char('.')) {
        ++i;
        c->precision = 0;
        readNumber(&c->precision);
    }
    while (i < n && QStringLiteral("hlLqjzt").contains(format.at(i)))
        ++i;
    // A "*" width or any other unexpected character lands here and turns the whole "%" into plain
    // text; length modifiers before this, as in "%lld", are skipped.
    if (i >= n || !isConversionLetter(format.at(i)))
        return false;
    c->kind = format.at(i);
    c->end = i + 1;
    return true;
}

char kindClass(QChar kind)
{
    switch (kind.unicode()) {
    case 's':
        return 's';
    case 'd': case 'i': case 'u': case 'x': case 'X':
        return 'd';
    default:
        return 'f';
    }
}

// Strings try a whole number first and then a real, so "42" gives 42 and " 4.7 " gives 4. Unsigned
// values above the qlonglong maximum and text that is no number give false, and formatOne then
// writes the argument's own text.
bool toInteger(const QVariant &v, qlonglong *out)
{
    bool ok = false;
    double d = 0;
    switch (v.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        d = v.toDouble();
        break;
    case QMetaType::QString:
    case QMetaType::QByteArray: {
        const QString t = v.toString().trimmed();
        *out = t.toLongLong(&ok);
        if (ok)
            return true;
        d = t.toDouble(&ok);
        if (!ok)
            return false;
        break;
    }
    case QMetaType::ULongLong:
    case QMetaType::ULong: {
        const qulonglong u = v.toULongLong(&ok);
        if (!ok || u > qulonglong(std::numeric_limits<qlonglong>::max()))
            return false;
        *out = qlonglong(u);
        return true;
    }
    default:
        *out = v.toLongLong(&ok);
        return ok;
    }
    // Truncated toward zero like a C cast, but only where that is defined.
    if (!std::isfinite(d) || std::fabs(d) >= 9.2e18)
        return false;
    *out = static_cast<qlonglong>(d);
    return true;
}

bool toReal(const QVariant &v, double *out)
{
    bool ok = false;
    if (v.typeId() == QMetaType::QString)
        *out = v.toString().trimmed().toDouble(&ok); // QString::toDouble reads a point in every locale
    else
        *out = v.toDouble(&ok);
    return ok;
}

// "%05d" with -42 fills 2 zeros after the sign, giving "-0042". Zero fill applies only to numeric
// bodies, so strings and non-finite reals get spaces.
QString pad(QString body, const Conversion &c, bool numeric)
{
    if (body.size() >= c.width)
        return body;
    const qsizetype fill = c.width - body.size();
    if (c.left)
        return body + QString(fill, QLatin1Char(' '));
    if (c.zero && numeric) {
        // Zeros go between the sign and the digits.
        const qsizetype at = (!body.isEmpty() && (body.at(0) == QLatin1Char('-') || body.at(0) == QLatin1Char('+'))) ? 1 : 0;
        body.insert(at, QString(fill, QLatin1Char('0')));
        return body;
    }
    return QString(fill, QLatin1Char(' ')) + body;
}

QString formatOne(const Conversion &c, const QVariant &arg)
{
    const char cls = kindClass(c.kind);
    if (cls == 's') {
        QString t = arg.toString();
        if (c.precision >= 0 && t.size() > c.precision)
            t.truncate(c.precision);
        return pad(t, c, false);
    }
    if (cls == 'd') {
        qlonglong v = 0;
        if (!toInteger(arg, &v))
            return pad(arg.toString(), c, false);
        QString t;
        // Negative values print their 64-bit two's complement pattern, so -1 with "%x" gives
        // sixteen f digits; "+" only affects the decimal forms.
        if (c.kind == QLatin1Char('x') || c.kind == QLatin1Char('X')) {
            t = QString::number(qulonglong(v), 16);
            if (c.kind == QLatin1Char('X'))
                t = t.toUpper();
        } else {
            t = QString::number(v);
            if (c.plus && v >= 0)
                t.prepend(QLatin1Char('+'));
        }
        return pad(t, c, true);
    }
    double v = 0;
    if (!toReal(arg, &v))
        return pad(arg.toString(), c, false);
    // With "%08.2f", -3.14159 becomes "-3.14" here and "-0003.14" in pad.
    const int prec = c.precision >= 0 ? c.precision : 6;
    QString t;
    if (!std::isfinite(v)) {
        // Non-finite values stay lower case even for %F, %E or %G, since the upper-casing below
        // runs only for finite values.
        t = std::isnan(v) ? QStringLiteral("nan") : (v < 0 ? QStringLiteral("-inf") : QStringLiteral("inf"));
    } else {
        // std::to_chars rounds exactly as printf does in the C locale, whatever the user's locale.
        const char k = char(c.kind.toLower().toLatin1());
        const std::chars_format f = k == 'f' ? std::chars_format::fixed
                                   : k == 'e' ? std::chars_format::scientific
                                              : std::chars_format::general;
        char buffer[1400]; // 309 integer digits, the point and a capped precision of 999
        const std::to_chars_result r = std::to_chars(buffer, buffer + sizeof buffer, v, f, prec);
        t = r.ec == std::errc() ? QString::fromLatin1(buffer, r.ptr - buffer) : QString::number(v, k, prec);
        if (c.kind.isUpper())
            t = t.toUpper();
    }
    if (c.plus && !t.startsWith(QLatin1Char('-')))
        t.prepend(QLatin1Char('+'));
    return pad(t, c, std::isfinite(v));
}

} // namespace

QString FormatText(const QString &format, const QVariantList &args)
{
    QString out;
    out.reserve(format.size() + 16 * args.size());
    qsizetype next = 0;
    const qsizetype n = format.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar ch = format.at(i);
        if (ch != QLatin1Char('%')) {
            out += ch;
            ++i;
            continue;
        }
        // The doubled percent is checked before parsing, so "%%d" prints "%d" and uses no
        // argument.
        if (i + 1 < n && format.at(i + 1) == QLatin1Char('%')) {
            out += QLatin1Char('%');
            i += 2;
            continue;
        }
        Conversion c;
        // A rejected "%" is copied alone and the scan resumes at the next character, so "50% off"
        // stays as it is.
        if (!parseConversion(format, i, &c)) {
            out += ch;
            ++i;
            continue;
        }
        // next advances even without an argument, so "%d of %d" with the single argument 3 gives
        // "3 of ".
        if (next < args.size())
            out += formatOne(c, args.at(next));
        ++next;
        i = c.end;
    }
    return out;
}

QStringList FormatConversions(const QString &format)
{
    QStringList out;
    const qsizetype n = format.size();
    qsizetype i = 0;
    while (i < n) {
        if (format.at(i) != QLatin1Char('%')) {
            ++i;
            continue;
        }
        if (i + 1 < n && format.at(i + 1) == QLatin1Char('%')) {
            i += 2;
            continue;
        }
        Conversion c;
        if (!parseConversion(format, i, &c)) {
            ++i;
            continue;
        }
        // Example: "%5.2f %-3s %lld" gives %f, %s and %d.
        out << QString(QLatin1Char('%')) + QLatin1Char(kindClass(c.kind));
        i = c.end;
    }
    return out;
}

} // namespace bidlark
