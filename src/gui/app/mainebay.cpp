// The browser page, the update run with its timer, saving from the browser and harvesting.
// The work is done by the eBay controller and the core's jobs; the window keeps the names its
// commands have always had.

#include "gui/app/tfrmmainbl2.h"

#include "gui/ebay/ebaycontroller.h"

#include <QAction>
#include <QMenu>

using bidlark::gui::EbayController;

void TFrmMainBL2::createEbay()
{
    ebay = new EbayController(*this);
    connect(ppmTv, &QMenu::aboutToShow, ebay, &EbayController::ppmTvPopup);
    connect(ppmlvBookmark, &QMenu::aboutToShow, ebay, &EbayController::ppmlvBookmarkPopup);
}

void TFrmMainBL2::SelectSiteUrls()
{
    ebay->SelectSiteUrls();
}

void TFrmMainBL2::FillBookmarkList()
{
    ebay->FillBookmarkList();
}

void TFrmMainBL2::Timer1Timer()
{
    ebay->Timer1Timer();
}

// --- browser ------------------------------------------------------------------------------

void TFrmMainBL2::aNavPrevExecute()
{
    ebay->aNavPrevExecute();
}

void TFrmMainBL2::aNavNextExecute()
{
    ebay->aNavNextExecute();
}

void TFrmMainBL2::aNavRefreshExecute()
{
    ebay->aNavRefreshExecute();
}

void TFrmMainBL2::aNavGoExecute()
{
    ebay->aNavGoExecute();
}

void TFrmMainBL2::aHomeExecute()
{
    ebay->aHomeExecute();
}

void TFrmMainBL2::aItemInBrowserExecute()
{
    ebay->aItemInBrowserExecute();
}

void TFrmMainBL2::aViewSellerItemsExecute()
{
    ebay->aViewSellerItemsExecute();
}

// --- saving and updating ------------------------------------------------------------------

void TFrmMainBL2::aSaveItemExecute()
{
    ebay->aSaveItemExecute();
}

void TFrmMainBL2::aQuickSaveItemExecute()
{
    ebay->aQuickSaveItemExecute();
}

void TFrmMainBL2::aAutoUpdateExecute()
{
    ebay->aAutoUpdateExecute();
}

void TFrmMainBL2::aUpdateAllClosedExecute()
{
    ebay->aUpdateAllClosedExecute();
}

void TFrmMainBL2::aUpdateItemsExecute()
{
    ebay->aUpdateItemsExecute();
}

void TFrmMainBL2::aUpdateItemExecute()
{
    ebay->aUpdateItemExecute();
}

void TFrmMainBL2::aCancelUpdateExecute()
{
    ebay->aCancelUpdateExecute();
}

// --- bookmarks and harvesting -------------------------------------------------------------

void TFrmMainBL2::mnuSaveURLClick()
{
    ebay->mnuSaveURLClick();
}

// mnuBrowseURL (tree popup) and mnuBrowseURL2 (bookmark overview) share this handler.
void TFrmMainBL2::mnuBrowseURLClick()
{
    if (sender() == mnuBrowseURL2)
        ebay->mnuBrowseURL2Click();
    else
        ebay->mnuBrowseURLClick();
}

// Tag 1: the product selected in the tree; tag 2: the selected row of the bookmark overview.
void TFrmMainBL2::mnuSaveListClick()
{
    const auto *action = qobject_cast<QAction *>(sender());
    const int tag = action && action->data().toInt() == 2 ? 2 : 1;
    ebay->mnuSaveListClick(tag);
}

void TFrmMainBL2::mnuSaveKatListClick()
{
    ebay->mnuSaveKatListClick();
}

void TFrmMainBL2::aSaveListExecute()
{
    ebay->aSaveListExecute();
}

void TFrmMainBL2::pbDirectListClick()
{
    ebay->pbDirectListClick();
}

void TFrmMainBL2::mnuDelBookmarkClick()
{
    ebay->mnuDelBookmarkClick();
}
