#pragma once

#include <QString>
#include <QStringList>

namespace bidlark::cli {

class CliContext;

// Takes "--timeout SECONDS" (the transfer time-out of each request) out of args. False, after
// reporting, on a bad value.
bool takeTimeoutOption(CliContext &ctx, QStringList &args, int *ms);

// One progress line of a run on stderr.
void printProgress(CliContext &ctx, int percent, const QString &label);

} // namespace bidlark::cli
