#pragma once

#include "gui/app/featurepage.h"

#include <QPointer>

namespace bidlark {
class VersionCheck;
struct VersionCheckResult;
} // namespace bidlark

namespace bidlark::gui {

class BrowserPage;

// The about box (`mnuAbout`, `mnuTBAbout` in the tray menu) and the new-version check
// (`mnuLookForUpdate`), which reads the update file of the product page and offers to show
// the page when it names another version.
class AboutPage final : public FeaturePage
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AboutPage)

public:
    AboutPage(Services &services, BrowserPage &browser, QObject *parent = nullptr);
    ~AboutPage() override;

    void shutDown() override;

    void mnuAboutClick();
    void mnuLookForUpdateClick();
    bool isChecking() const;
    // Where the check reads "<page>/update.txt" and where Yes goes; the product page unless
    // set (tests point it at their fake site).
    void setProductPage(const QString &address) { m_productPage = address; }
    QString productPage() const { return m_productPage; }

signals:
    // The check has given its answer (or failed), after its message.
    void versionChecked();

private:
    void onChecked(const VersionCheckResult &result);

    BrowserPage &m_browser;
    QString m_productPage;
    QPointer<VersionCheck> m_check;
};

} // namespace bidlark::gui
