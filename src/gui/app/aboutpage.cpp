/*
 * Runs the about box and the new-version check for the main window. The about box opens from the
 * menu entry or the tray entry. The version check creates a VersionCheck that reads the update
 * file under m_productPage, and its finished signal lands in onChecked. onChecked shows one of
 * three message boxes, or none for an aborted fetch, then emits versionChecked. m_check is a
 * QPointer, so it reads null once the check object has been deleted, and isChecking and shutDown
 * rely on that.
 */
#include "gui/app/aboutpage.h"

#include "core/app/settings.h"
#include "core/app/textids.h"
#include "core/app/userinterface.h"
#include "core/app/versioncheck.h"
#include "core/app/versioninfo.h"
#include "core/ebay/job.h"
#include "gui/app/commandregistry.h"
#include "gui/app/services.h"
#include "gui/app/tdlgabout.h"
#include "gui/ebay/browserpage.h"

namespace bidlark::gui {

// m_productPage starts as ProductPageAddress(); setProductPage can replace it before a check
// starts.
AboutPage::AboutPage(Services &services, BrowserPage &browser, QObject *parent)
    : FeaturePage(services, parent), m_browser(browser), m_productPage(ProductPageAddress())
{
    CommandRegistry &commands = services.commands();
    // The menu entry and the tray's entry open the same dialog.
    commands.onTriggered(QStringLiteral("mnuAbout"), this, [this] { mnuAboutClick(); });
    commands.onTriggered(QStringLiteral("mnuTBAbout"), this, [this] { mnuAboutClick(); });
    commands.onTriggered(QStringLiteral("mnuLookForUpdate"), this, [this] { mnuLookForUpdateClick(); });
}

AboutPage::~AboutPage() = default;

void AboutPage::mnuAboutClick()
{
    TDlgAbout dlg(m_services.host().dialogParent(), MyVersionInfo());
    // With no language pack loaded, an empty function is handed to the dialog.
    dlg.ApplyLanguage(m_services.hasLanguage() ? m_services.textFunction() : std::function<QString(int)>());
    dlg.exec();
}

bool AboutPage::isChecking() const
{
    return m_check && m_check->isRunning();
}

void AboutPage::mnuLookForUpdateClick()
{
    // A click while a check is running is ignored, so at most one check is under way.
    if (isChecking())
        return;
    // A fresh client each time, with the proxy as it is set now.
    delete m_check;
    // The check is parented to this page, so it is destroyed with the page if nothing deletes it
    // earlier.
    m_check = new VersionCheck(this);
    m_check->setProxy(ProxyConfig::fromSettings(m_services.settings()));
    // The result is connected before the check starts.
    connect(m_check, &VersionCheck::finished, this, &AboutPage::onChecked);
    // If start() refuses, the client is deleted at once and the QPointer reads null, so
    // isChecking() is false again.
    if (!m_check->start(UpdateFileAddress(m_productPage)))
        delete m_check;
}

void AboutPage::onChecked(const VersionCheckResult &result)
{
    // onChecked runs from the check's own finished signal, so the object is deleted later instead
    // of at once.
    if (m_check)
        m_check->deleteLater();
    UserInterface &ui = m_services.ui();
    using Outcome = VersionCheckResult::Outcome;
    if (result.outcome == Outcome::NewVersion) {
        if (ui.showMessageBox(m_services.text(TextId::NewVersionQuestion),
                              m_services.text(TextId::CaptionQuestion), MbQuestion) == IdYes)
            m_browser.showAddress(m_productPage);
    } else if (result.outcome == Outcome::UpToDate) {
        ui.showMessageBox(m_services.text(TextId::NoNewVersion), m_services.text(TextId::CaptionInformation),
                          MbInformation);
    } else if (result.fetch.error != FetchError::Aborted) {
        QString message = FetchErrorMessage(result.fetch, m_services.textFunction());
        if (message.isEmpty())
            message = result.fetch.errorText;
        ui.showMessageBox(message, m_services.text(TextId::CaptionError), MbError);
    }
    // Emitted after whichever box was shown, including when an aborted fetch showed none.
    emit versionChecked();
}

void AboutPage::shutDown()
{
    if (m_check)
        m_check->abort();
}

} // namespace bidlark::gui
