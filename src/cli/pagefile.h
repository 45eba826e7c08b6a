#pragma once

#include <QByteArray>
#include <QString>

namespace bidlark::cli {

class CliContext;

// Reads a page file for the page commands; on failure reports through ctx and returns false.
bool readPageFile(CliContext &ctx, const QString &path, QByteArray *bytes);

} // namespace bidlark::cli
