#pragma once

#include "core/ebay/harvester.h"
#include "gui/app/featurepage.h"

class QTreeWidget;
class QTreeWidgetItem;

namespace bidlark::gui {

class BrowserPage;
class StorePage;

// Bookmarks and the harvest of result lists: the bookmark overview page `tabBookmark` with
// `lvBookmark`, the bookmark entries of the tree's popup, "Liste speich." and "Direct".
class BookmarkPage final : public FeaturePage
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(BookmarkPage)

public:
    BookmarkPage(Services &services, StorePage &store, BrowserPage &browser, QObject *parent = nullptr);
    ~BookmarkPage() override;

    QList<PageTab> tabs() override;
    void applyLanguage() override;
    void contributeState(ProgramState &state) const override;
    void dataPageShown(DataPage page) override;
    void shutDown() override;

    Harvester &harvester() const { return *m_harvester; }
    QString bookmarkUrl() const { return m_bookmarkUrl; }
    void FillBookmarkList();

signals:
    // A harvest has run its end steps.
    void harvestFinished();

private:
    void ppmTvPopup();
    void ppmlvBookmarkPopup();
    void mnuSaveURLClick();
    void mnuBrowseURLClick();
    void mnuSaveListClick(int tag);
    void mnuSaveKatListClick();
    void aSaveListExecute();
    void pbDirectListClick();
    void mnuDelBookmarkClick();
    void mnuBrowseURL2Click();
    void startHarvest(const QList<HarvestBookmark> &bookmarks, bool direct);
    bool canStartHarvest() const;
    void rememberHarvestNode();
    void onHarvestFinished();
    QTreeWidgetItem *selectedBookmarkRow() const;

    StorePage &m_store;
    BrowserPage &m_browser;
    QWidget *m_tab = nullptr;
    QTreeWidget *m_list = nullptr;
    Harvester *m_harvester;
    QString m_bookmarkUrl;
    // The tree node selected when a harvest started, shown again at its end.
    qint64 m_harvestNodeId = 0;
    SelectedNode m_harvestNodeKind = SelectedNode::None;
    bool m_directHarvest = false;
};

} // namespace bidlark::gui
