/*
 * Prints the statistics list of a product or category as tab-separated lines, or renders the same
 * rows into a PDF report. Both commands parse the selection with StatsSelection first, check what
 * is left of the arguments, and only then ask it for the rows, so a usage error needs no database.
 */
#include "cli/statscommand.h"

#include "cli/clicontext.h"
#include "cli/statsselection.h"
#include "core/analysis/statisticsreport.h"

#include <QSaveFile>

namespace bidlark::cli {

int StatsCommand::execute(CliContext &ctx, const QStringList &arguments)
{
    QStringList args = arguments;
    StatsSelection selection;
    // parse removes the selection options from args; whatever stays is unknown to this command.
    if (const int rc = selection.parse(ctx, name(), args))
        return rc;
    if (!args.isEmpty())
        return ctx.usage(QStringLiteral("stats: unknown argument ") + args.first());
    std::vector<QStringList> rows;
    if (const int rc = selection.rows(ctx, name(), rows))
        return rc;
    // cells is a copy, so cleaning a cell leaves rows untouched; a tab or line break in a cell
    // would break the one-line, tab-separated layout.
    for (QStringList cells : rows) {
        for (QString &c : cells)
            c = OneLine(c).replace(QLatin1Char('\t'), QLatin1Char(' '));
        ctx.out << cells.join(QLatin1Char('\t')) << '\n';
    }
    return 0;
}

int ReportCommand::execute(CliContext &ctx, const QStringList &arguments)
{
    QStringList args = arguments;
    StatsSelection selection;
    if (const int rc = selection.parse(ctx, name(), args))
        return rc;
    QString file;
    // --pdf is the only extra option here; given twice, the last file wins.
    for (int i = 0; i < args.size(); ++i) {
        if (args.at(i) == QLatin1String("--pdf") && i + 1 < args.size() && !args.at(i + 1).isEmpty())
            file = args.at(++i);
        else
            return ctx.usage(QStringLiteral("report: unknown argument ") + args.at(i));
    }
    if (file.isEmpty())
        return ctx.usage(QStringLiteral("report: --pdf FILE is needed"));
    std::vector<QStringList> rows;
    if (const int rc = selection.rows(ctx, name(), rows))
        return rc;

    TQrAuswert report;
    report.ApplyLanguage([&ctx](int id) { return ctx.text(id); });
    // The report keeps a pointer to rows, which must stay alive until toPdf returns.
    report.setRowSource(&rows);
    const QByteArray pdf = report.toPdf();
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed or
    // short write leaves any existing file as it was.
    QSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly) || out.write(pdf) != pdf.size() || !out.commit())
        return ctx.fail(QStringLiteral("report: cannot write %1: %2").arg(file, out.errorString()));
    return 0;
}

} // namespace bidlark::cli
