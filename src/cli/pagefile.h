#pragma once

#include <QByteArray>
#include <QString>

namespace bidlark::cli {

class CliContext;

// Reads a page file for the page commands; on failure reports through ctx and returns false.
bool readPageFile(CliContext &ctx, const QString &path, QByteArray *bytes);

// Writes `text` and a line end to ctx.out. A page can put a line break into a text through a
// numeric entity (&#10;); it is written as a blank so that one text stays one output line.
void writeOneLine(CliContext &ctx, const QString &text);

} // namespace bidlark::cli
