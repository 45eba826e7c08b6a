// Command handlers of the main window whose features are built in their own classes. Each
// handler keeps the name the program has always used and delegates once its feature is there.
#include "gui/app/tfrmmainbl2.h"

#include <QAction>

void TFrmMainBL2::aNavPrevExecute() {}
void TFrmMainBL2::aNavNextExecute() {}
void TFrmMainBL2::aNavRefreshExecute() {}
void TFrmMainBL2::aSaveItemExecute() {}
void TFrmMainBL2::aNavGoExecute() {}
void TFrmMainBL2::aAutoUpdateExecute() {}
void TFrmMainBL2::aHomeExecute() {}
void TFrmMainBL2::aItemInBrowserExecute() {}
void TFrmMainBL2::aUpdateItemsExecute() {}
void TFrmMainBL2::aUpdateItemExecute() {}
void TFrmMainBL2::aCancelUpdateExecute() {}
void TFrmMainBL2::aViewSellerItemsExecute() {}
void TFrmMainBL2::aQuickSaveItemExecute() {}
void TFrmMainBL2::aUpdateAllClosedExecute() {}
void TFrmMainBL2::aExportKatExecute() {}
void TFrmMainBL2::aExportAsDbExecute() {}
void TFrmMainBL2::aSaveListExecute() {}
void TFrmMainBL2::pbDirectListClick() {}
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
void TFrmMainBL2::mnuSaveURLClick() {}
void TFrmMainBL2::mnuBrowseURLClick() {}
void TFrmMainBL2::mnuSaveListClick() {}
void TFrmMainBL2::mnuSaveKatListClick() {}
void TFrmMainBL2::mnuAlarmSetClick() {}
void TFrmMainBL2::mnuWatchItemClick() {}
void TFrmMainBL2::mnuFilterItemsClick() {}
void TFrmMainBL2::mnuCompareListClick() {}
void TFrmMainBL2::mnuFeedbackClick() {}
void TFrmMainBL2::mnuDelBookmarkClick() {}
void TFrmMainBL2::mnuAuswertClick() {}
void TFrmMainBL2::mnuAuswFilterClick() {}
