#pragma once

// "bidlark-cli lines FILE" as the program runs it itself, before (and without) loading the
// other commands: only Qt Core and the page text reader are needed.

namespace bidlark::cli {

// The FILE of a command line that only asks for "lines FILE" (after global options), else
// nullptr: such a run needs no application object, settings or database.
const char *linesFileArgument(int argc, char **argv);

// Prints the lines of `file` to stdout as "lines" does; returns the exit code, or -1 when the
// file cannot be opened (then nothing was written, and the usual way reports it).
int printLinesOfFile(const char *file);

} // namespace bidlark::cli
