#pragma once

#include "core/app/optionsdata.h"
#include "gui/app/featurepage.h"

#include <functional>

namespace bidlark::gui {

class BrowserPage;
class StorePage;
class TDlgOptions;

// The options command (`mnuOptions`): opens the options dialog and applies what it stored.
class OptionsPage final : public FeaturePage
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(OptionsPage)

public:
    // What only the window can do for the dialog.
    struct WindowHooks
    {
        QString runtimeFolder;                               // the language packs offered
        std::function<void(const QString &)> changeLanguage; // loads and applies another pack
        std::function<void()> refreshDataPage;               // the inner page in front shows again
    };

    OptionsPage(Services &services, StorePage &store, BrowserPage &browser, WindowHooks hooks,
                QObject *parent = nullptr);
    ~OptionsPage() override;

    // Opens the dialog on that page (0 general, 1 proxy, 2 statistics, 3 columns); on OK the
    // settings take its values. The alarm dialog opens it through the command.
    void ShowOptions(int page);
    // The dialog while it is open (tests drive it), else nullptr.
    TDlgOptions *dialog() const { return m_dialog; }

signals:
    // The dialog is on screen, filled.
    void dialogShown(bidlark::gui::TDlgOptions *dialog);

private:
    QList<ColumnOption> itemListColumns() const;

    StorePage &m_store;
    BrowserPage &m_browser;
    WindowHooks m_hooks;
    TDlgOptions *m_dialog = nullptr;
};

} // namespace bidlark::gui
