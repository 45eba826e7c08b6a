#pragma once

#include "gui/app/featurepage.h"

namespace bidlark::gui {

class BrowserPage;
class StorePage;

// The compare list of the item list's popup (`mnuCompareList`): the selected items as an HTML
// table ordered by price, copied to the clipboard as plain text (`mnuClCopy`, tag 1) or shown
// in the browser pane through the program's .htm file (`mnuClView`, tag 2).
class CompareListPage final : public FeaturePage
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CompareListPage)

public:
    CompareListPage(Services &services, StorePage &store, BrowserPage &browser, const QString &htmFile,
                    QObject *parent = nullptr);

    // Builds the list of the selected rows and delivers it by the command's tag; any other tag
    // builds it and does nothing with it. Nothing happens without a selected row.
    void mnuClCopyClick(int tag);

    QString htmFile() const { return m_htmFile; }

private:
    StorePage &m_store;
    BrowserPage &m_browser;
    QString m_htmFile;
};

} // namespace bidlark::gui
