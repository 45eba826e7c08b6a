// Command handlers of the main window whose features are built in their own classes. Each
// handler keeps the name the program has always used and delegates once its feature is there.
#include "gui/app/tfrmmainbl2.h"

#include <QAction>

void TFrmMainBL2::aExportKatExecute() {}
void TFrmMainBL2::aExportAsDbExecute() {}
void TFrmMainBL2::pbFilterClick() {}

void TFrmMainBL2::mnuOptionsClick() {}
void TFrmMainBL2::mnuLookForUpdateClick() {}
void TFrmMainBL2::mnuExportDBClick() {}
void TFrmMainBL2::mnuImportFromDbClick() {}
void TFrmMainBL2::mnuCancelFeedbackClick()
{
    feedbackContinue = false;
}
void TFrmMainBL2::mnuFeedbackNameClick() {}
void TFrmMainBL2::mnuAboutClick() {}
void TFrmMainBL2::mnuAlarmSetClick() {}
void TFrmMainBL2::mnuWatchItemClick() {}
void TFrmMainBL2::mnuFilterItemsClick() {}
void TFrmMainBL2::mnuCompareListClick() {}
void TFrmMainBL2::mnuFeedbackClick() {}
void TFrmMainBL2::mnuAuswertClick() {}
void TFrmMainBL2::mnuAuswFilterClick() {}
