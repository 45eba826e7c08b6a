#pragma once

// Names of the language pack texts the code asks for. The packs (resources/language/*.lang)
// hold the texts by number; the numbers are fixed by the packs users have translated, so a
// name here never changes its number.
namespace bidlark::TextId {

// Message box captions.
inline constexpr int CaptionError = 1185;
inline constexpr int CaptionQuestion = 1186;
inline constexpr int CaptionInformation = 1188;

// Start-up and close protocol.
inline constexpr int DatabaseCannotOpen = 1053;
inline constexpr int DatabaseOldLayout = 1202;
inline constexpr int QuestionStopUpdate = 1075;
inline constexpr int QuestionStopHarvest = 1193;
inline constexpr int QuestionStopFeedback = 1303;

// Menus, commands and pages (captions the window and its pages set).
inline constexpr int MenuFile = 1001;
inline constexpr int Exit = 1002;
inline constexpr int MenuBrowser = 1003;
inline constexpr int PageBrowser = 1004;
inline constexpr int PageItems = 1005;
inline constexpr int PageList = 1006;
inline constexpr int PageStatistics = 1007;
inline constexpr int MenuEdit = 1022;
inline constexpr int MenuHelp = 1051;
inline constexpr int About = 1052;
inline constexpr int PageCharts = 1077;
inline constexpr int PageOverview = 1159;
inline constexpr int PageAlarms = 1222;
inline constexpr int PageBookmarks = 1223;
inline constexpr int MenuAutomove = 1328;
inline constexpr int MenuCompareList = 1339;
inline constexpr int CurrencyLabel = 1114;

// Lists.
inline constexpr int ItemColumnBase = 1023;      // + column tag (0 = number)
inline constexpr int StatisticsColumnBase = 1079; // 17 columns
inline constexpr int ChartKindBase = 1101;        // 5 chart kinds
inline constexpr int AlarmColumnBase = 1225;      // 4 columns
inline constexpr int BookmarkColumnBase = 1236;   // 3 columns
inline constexpr int FeedbackColumnBase = 1290;   // 7 columns
inline constexpr int MonthNames = 1111;
inline constexpr int WeekdayNames = 1112;
inline constexpr int RemainingTime = 1221;  // %d days, %d hours, %d minutes

// Tree.
inline constexpr int AlarmNode = 1220;
inline constexpr int WatchedNode = 1269;
inline constexpr int BookmarkReplace = 1166;

// Categories, products and items: the questions before deleting or moving, the refused name.
inline constexpr int DeleteProduct = 1054;   // %s: the product, %d: its items
inline constexpr int DeleteCategory = 1055;  // %s: the category, %d: its items
inline constexpr int DeleteOneItem = 1057;   // %s: the item number
inline constexpr int DeleteItems = 1133;     // %d: the selected items
inline constexpr int AutomoveQuestion = 1327;
inline constexpr int NameEmpty = 4150;

// Dialog buttons.
inline constexpr int ButtonSave = 1059;
inline constexpr int ButtonCancel = 1060;

// The item dialog (its value labels are item column captions, ItemColumnBase + tag).
inline constexpr int ItemDialogSaveTitle = 1061;
inline constexpr int ItemDialogEditTitle = 1062;
inline constexpr int ChooseProduct = 1058;   // above the category tree
inline constexpr int ItemNumbers = 1126;     // above the numbers when several items are edited

// eBay access.
inline constexpr int ConnectionFailed = 1067;
inline constexpr int SiteUnavailable = 1078;
inline constexpr int InvalidItem = 1218;
inline constexpr int NotAnItemPage = 1219;
inline constexpr int Stored = 1115;
inline constexpr int SaveItem = 1011;
inline constexpr int UpdateStrip = 1121;
inline constexpr int UpdateProgress = 1072;   // %d item, %d count
inline constexpr int HarvestProgress = 1190;  // %d page, %d item, %d count

// What went wrong while reading pages.
inline constexpr int WrongItemPage = 4100;     // %s the number asked for, %s the one shown
inline constexpr int WrongItemPages = 4101;    // %s: the numbers that were not stored
inline constexpr int HarvestNoNewItem = 4102;  // %d: the page that brought nothing new
inline constexpr int HarvestPageLimit = 4103;  // %d: the last page read
inline constexpr int PageTooLarge = 4104;      // %s the address, %s the size limit
inline constexpr int PageTooSlow = 4105;       // %s the address, %d the seconds
inline constexpr int AnswerUnusable = 4106;    // %s: why
inline constexpr int StorageFailed = 4107;     // %s: SQLite's own text
inline constexpr int HttpError = 4108;         // %d status, %s reason, %s address

// Item search.
inline constexpr int NotFound = 1120;
inline constexpr int ItemNotStored = 1056;

// The statistics page: what its filter selects, shown above the figures.
inline constexpr int FilterOn = 1325;
inline constexpr int FilterOff = 1326;
inline constexpr int OfferAuctions = 1147;
inline constexpr int OfferPowerAuctions = 1148;
inline constexpr int OfferBuyItNow = 1149;
inline constexpr int OfferAll = 1150;
inline constexpr int AuctionsOpen = 1151;
inline constexpr int AuctionsEnded = 1152;
inline constexpr int AuctionsSold = 1153;
inline constexpr int AuctionsUnsold = 1154;
inline constexpr int AuctionsAll = 1155;
inline constexpr int FilterCountry = 1322;
inline constexpr int FilterRegion = 1323;
inline constexpr int FilterPrice = 1324;       // %s from, %s to

// The pack's locale (Qt's own dialog texts and date formats).
inline constexpr int Locale = 4000;
inline constexpr int SetAlarm = 4001;
inline constexpr int ReadFeedback = 4002;

// What the window says when a command has done its work (status bar), and its help window.
inline constexpr int BrowserStart = 4200;   // %s: the home address
inline constexpr int UpdateSummary = 4201;  // %d updated, %d deleted, %d skipped, %d failed
inline constexpr int HarvestStrip = 4202;   // caption of the progress strip while harvesting
inline constexpr int HarvestSummary = 4203; // %d new items, %d pages, %d skipped, %d failed
inline constexpr int FindAtEnd = 4204;
inline constexpr int BookmarkSaved = 4205;  // %s: the product
inline constexpr int ItemSaved = 4206;      // %s: the item number
inline constexpr int HelpMissing = 4207;    // %s: the help file
inline constexpr int HelpTitle = 4208;
inline constexpr int Cancelled = 4209;
inline constexpr int PageUnreadable = 4217;     // %s item number, %s the reader's reason
inline constexpr int PageSizeNotANumber = 4218; // %s the result list address

// The feedback reader: its page, counters, progress and name dialog.
inline constexpr int FeedbackOf = 1285;        // %s: the member
inline constexpr int FeedbackPraise = 1286;    // the rating names; 1289: any other word
inline constexpr int FeedbackNeutral = 1287;
inline constexpr int FeedbackComplaint = 1288;
inline constexpr int FeedbackOther = 1289;
inline constexpr int FeedbackPraiseCount = 1304;    // %d
inline constexpr int FeedbackNeutralCount = 1305;   // %d
inline constexpr int FeedbackComplaintCount = 1306; // %d
inline constexpr int FeedbackProgress = 1307;       // %d first, %d last entry of the page
inline constexpr int FeedbackNameTitle = 1336;
inline constexpr int FeedbackNameLabel = 1337;
inline constexpr int FeedbackNameOk = 1070;

// The item search's dialog.
inline constexpr int FindTitle = 1158;
inline constexpr int FindWhat = 4210;
inline constexpr int FindWholeWord = 4211;
inline constexpr int FindMatchCase = 4212;
inline constexpr int FindDirection = 4213;
inline constexpr int FindUp = 4214;
inline constexpr int FindDown = 4215;
inline constexpr int FindNext = 4216;
inline constexpr int FindCancel = ButtonCancel;

// Compare list, text export, exchange files.
inline constexpr int ExportTitleProduct = 1180;
inline constexpr int ExportTitleCategory = 1181;
inline constexpr int ExportTitleAll = 1182;
inline constexpr int ExportDone = 1183;
inline constexpr int ExportCannotCreate = 1189;
inline constexpr int ExportFileFilter = 1191;
inline constexpr int ExchangeFileFilter = 1200;
inline constexpr int CompareListOpening = 3002;
inline constexpr int ExportWriteFailed = 4500;   // %s the file, %s the reason
inline constexpr int CompareListNotWritten = 4501; // %s the file, %s the reason
inline constexpr int ImportItemSkipped = 4502;   // %s item number, %s product: number or price no number
inline constexpr int ExchangeIsDatabase = 4503;  // the chosen file is the program's own database
inline constexpr int ExchangeExported = 4504;    // %d products, %d items, %s the file
inline constexpr int ExchangeImported = 4505;    // %d products, %d items, %s the new category
inline constexpr int ExchangeNotWritten = 4506;  // %s the file, %s the reason
inline constexpr int ExportIsDatabase = 4507;    // the chosen text file is the program's own database

// Price alarms and watched items.
inline constexpr int AlarmDialogTitle = 1207;
inline constexpr int AlarmDialogOn = 1208;
inline constexpr int AlarmDialogValueGroup = 1209;
inline constexpr int AlarmDialogValue = 1210;
inline constexpr int AlarmDialogPercent = 1211;
inline constexpr int AlarmDialogAvgPrice = 1212;
inline constexpr int AlarmDialogMinPrice = 1213;
inline constexpr int AlarmDialogNoBid = 1214;
inline constexpr int AlarmDialogTimeGroup = 1215;
inline constexpr int AlarmDialogTime1 = 1216;
inline constexpr int AlarmDialogTime2 = 1217;
inline constexpr int AlarmDialogOk = 1070;
inline constexpr int AlarmKindBelowAverage = 1346; // %s: the percentage
inline constexpr int AlarmKindBelowLowest = 1347;  // %s: the percentage
inline constexpr int AlarmKindNoBid = 1348;
inline constexpr int AlarmKindBetween = 1349;      // %s from, %s to
inline constexpr int AlarmTimeText = 1350;         // %s: the minutes
inline constexpr int AlarmOpenOptions = 1313;
inline constexpr int WatchItemEnds = 1283;         // %s the item number, %s its title
inline constexpr int AlarmNoticeTitle = 4400;
inline constexpr int AlarmNoticeOne = 4401;        // %s product, %s title, %s price, %s currency
inline constexpr int AlarmNoticeMany = 4402;       // %d: the new offers
inline constexpr int WatchNoticeTitle = 4403;
inline constexpr int WatchNotice = 4404;           // %s the item number, %s its title

// Options dialog, about box and new-version check.
inline constexpr int OptionsTitle = 1071;
inline constexpr int OptionsHomeUrl = 1068;
inline constexpr int OptionsLanguage = 1069;
inline constexpr int OptionsOk = 1070;
inline constexpr int OptionsAutoGroup = 1122;
inline constexpr int OptionsAutoAtStart = 1123;
inline constexpr int OptionsEvery = 1124;
inline constexpr int OptionsMinutes = 1125;
inline constexpr int OptionsPageGeneral = 1167;
inline constexpr int OptionsPageProxy = 1168;
inline constexpr int OptionsUseProxy = 1169;
inline constexpr int OptionsProxyName = 1170;
inline constexpr int OptionsProxyPort = 1171;
inline constexpr int OptionsTestConnection = 1174;
inline constexpr int OptionsConnectionWorks = 1175;
inline constexpr int OptionsTimeOut = 1177;
inline constexpr int OptionsUpdateAll = 1194;
inline constexpr int OptionsUpdateAllClosed = 1195;
inline constexpr int OptionsPageStatistics = 1203;
inline constexpr int OptionsReservePrice = 1204;
inline constexpr int OptionsPageColumns = 1264;
inline constexpr int OptionsProxyUser = 1265;
inline constexpr int OptionsProxyPassword = 1266;
inline constexpr int OptionsProxyAuth = 1267;
inline constexpr int OptionsWatchGroup = 1300;
inline constexpr int OptionsWatchDays = 1301;
inline constexpr int OptionsShortTermGroup = 1310;
inline constexpr int OptionsShortTermDays = 1311;
inline constexpr int OptionsBuyItNowAlarms = 1312;
inline constexpr int AboutSlogan = 1065;
inline constexpr int NewVersionQuestion = 1145;
inline constexpr int NoNewVersion = 1146;
inline constexpr int OptionsMoveUp = 4550;
inline constexpr int OptionsMoveDown = 4551;

// Charts: the titles, the price distribution and saving a chart as an image.
inline constexpr int AveragePrice = 1116;
inline constexpr int UnitsSold = 1117;
inline constexpr int ChartKindDistribution = 4350;
inline constexpr int ChartDistributionTitle = 4351; // %.2f median, %.2f first, %.2f third quartile
inline constexpr int SaveChart = 4352;
inline constexpr int SaveChartFilter = 4353;
inline constexpr int SaveChartFailed = 4354; // %s: the file

// Item pages of later layouts: a page of the site that is no item page.
inline constexpr int NoItemPageAnswer = 4600; // %s item number, %s what the page is (4601-4603)
inline constexpr int NoItemPageBotCheck = 4601;
inline constexpr int NoItemPageSignIn = 4602;
inline constexpr int NoItemPageNotFound = 4603;

// Site rows in the options dialog; saving from the browser met a page that is no item page.
inline constexpr int NoItemPageNotSaved = 4620; // %s item number, %s what the page is (4601-4603)
inline constexpr int SitesGroup = 4621;
inline constexpr int SitesCountryColumn = 4622;
inline constexpr int SitesHomeColumn = 4623;
inline constexpr int SitesItemColumn = 4624;
inline constexpr int SitesSellerColumn = 4625;
inline constexpr int SiteAddressEmpty = 4626;   // %s country, %s column
inline constexpr int SiteAddressInvalid = 4627; // %s country, %s column, %s the address
inline constexpr int SiteHomeTaken = 4628;      // %s country, %s column, %s the other country
inline constexpr int SitesNotStored = 4629;     // %s the reason

// Databases and exchange files of the earlier program's SQLite 2 format.
inline constexpr int Sqlite2Question = 4650;   // %s the database, %s the name the original keeps
inline constexpr int Sqlite2Failed = 4651;     // %s the database, %s the reason
inline constexpr int Sqlite2Unfinished = 4652; // %s the database, %s the journal beside it

// The statistics page: the report as a PDF file, the overview file.
inline constexpr int ReportPdf = 4300;        // the popup's command
inline constexpr int ReportPdfTitle = 4301;
inline constexpr int ReportPdfFilter = 4302;
inline constexpr int FileNotWritten = 4303;   // %s the file, %s the reason

} // namespace bidlark::TextId
