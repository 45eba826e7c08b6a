#pragma once

#include <QString>
#include <QStringList>
#include <QVariantList>

namespace bidlark {

// Fills the printf-style formats of the language packs (and of SQL and report texts).
//
// Conversions: %s, %d %i %u, %x %X, %f %F %e %E %g %G and %% for a percent sign, each with
// optional flags "-" (left-justify), "0" (pad with zeros), "+" (always a sign), a width and a
// precision ("%.2f", "%5d", "%-10s", "%.3s"); length modifiers such as "l" are accepted and
// ignored. Numbers are written the same way in every locale (a point as decimal mark, no
// grouping). A "%" that starts none of these is kept as it stands.
//
// The texts come from editable files, so a format and its arguments may not match: a missing
// argument gives an empty text, extra arguments are ignored, and an argument that is not a
// number where one is expected is written as its own text.
QString FormatText(const QString &format, const QVariantList &args);

// The conversions of a format in order, each reduced to its kind: "%s", "%d" (also i, u, x, X)
// or "%f" (also F, e, E, g, G). "%%" is no conversion. Used to check the packs' formats against
// what their callers pass.
QStringList FormatConversions(const QString &format);

} // namespace bidlark
