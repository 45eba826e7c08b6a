/*
 * Builds the list of every subcommand. The push order is the order --help lists them in. run()
 * also walks the list in this order and takes the first command whose name matches.
 */
#include "cli/command.h"

#include "cli/infocommand.h"
#include "cli/itemscommand.h"
#include "cli/linescommand.h"
#include "cli/parseitemcommand.h"
#include "cli/ebaydatecommand.h"
#include "cli/itemnumbercommand.h"
#include "cli/updatecommand.h"
#include "cli/harvestcommand.h"
#include "cli/listnumberscommand.h"
#include "cli/treecommand.h"
#include "cli/alarmscommand.h"
#include "cli/chartcommand.h"
#include "cli/sitescommand.h"
#include "cli/statscommand.h"
#include "cli/parsefeedbackcommand.h"
#include "cli/feedbackcommand.h"
#include "cli/versioncommand.h"
#include "cli/migratecommand.h"
#include "cli/exchangecommands.h"

namespace bidlark::cli {

std::vector<std::unique_ptr<Command>> allCommands()
{
    // Each call returns a fresh set of commands owned by the caller.
    std::vector<std::unique_ptr<Command>> c;
    c.push_back(std::make_unique<InfoCommand>());
    c.push_back(std::make_unique<TreeCommand>());
    c.push_back(std::make_unique<ItemsCommand>());
    // AlarmsCommand and WatchCommand are both declared in alarmscommand.h.
    c.push_back(std::make_unique<AlarmsCommand>());
    c.push_back(std::make_unique<WatchCommand>());
    c.push_back(std::make_unique<ChartCommand>());
    c.push_back(std::make_unique<StatsCommand>());
    c.push_back(std::make_unique<ReportCommand>());
    c.push_back(std::make_unique<LinesCommand>());
    c.push_back(std::make_unique<ParseItemCommand>());
    c.push_back(std::make_unique<EbayDateCommand>());
    c.push_back(std::make_unique<ItemNumberCommand>());
    c.push_back(std::make_unique<UpdateCommand>());
    c.push_back(std::make_unique<HarvestCommand>());
    c.push_back(std::make_unique<ListNumbersCommand>());
    c.push_back(std::make_unique<SitesCommand>());
    c.push_back(std::make_unique<ParseFeedbackCommand>());
    c.push_back(std::make_unique<FeedbackCommand>());
    // Compare and the three exchange commands that follow are declared together in
    // exchangecommands.h.
    c.push_back(std::make_unique<CompareCommand>());
    c.push_back(std::make_unique<ExportCsvCommand>());
    c.push_back(std::make_unique<ExportDbCommand>());
    c.push_back(std::make_unique<ImportDbCommand>());
    c.push_back(std::make_unique<VersionCommand>());
    c.push_back(std::make_unique<MigrateCommand>());
    return c;
}

} // namespace bidlark::cli
