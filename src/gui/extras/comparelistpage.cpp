/*
 * Builds an HTML compare list of the item list's selected rows and delivers it according to the
 * command's tag. Both commands pass their tag to mnuClCopyClick. That method builds the HTML from
 * the database with the browser's item view prefix, copies it to the clipboard for tag 1, or
 * writes it to the program's .htm file and opens that file in the browser for tag 2.
 */
#include "gui/extras/comparelistpage.h"

#include "core/app/textformat.h"
#include "core/app/textids.h"
#include "core/app/userinterface.h"
#include "core/extras/comparelist.h"
#include "gui/app/commandregistry.h"
#include "gui/app/services.h"
#include "gui/ebay/browserpage.h"
#include "gui/store/itemlistview.h"
#include "gui/store/storepage.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QUrl>

namespace bidlark::gui {

CompareListPage::CompareListPage(Services &services, StorePage &store, BrowserPage &browser, const QString &htmFile,
                                 QObject *parent)
    : FeaturePage(services, parent), m_store(store), m_browser(browser), m_htmFile(htmFile)
{
    CommandRegistry &commands = services.commands();
    // Both commands pass the menu item's tag through; the tag alone decides the delivery.
    commands.onTriggered(QStringLiteral("mnuClCopy"), this, [this](int tag) { mnuClCopyClick(tag); });
    commands.onTriggered(QStringLiteral("mnuClView"), this, [this](int tag) { mnuClCopyClick(tag); });
}

void CompareListPage::mnuClCopyClick(int tag)
{
    const QStringList numbers = m_store.list()->selectedNumbers();
    if (numbers.isEmpty())
        return;
    const QString html =
        CompareList::build(m_services.db(), m_services.ui(), numbers, m_services.text(TextId::CompareListOpening),
                           m_browser.siteUrls().itemViewPrefix, m_services.locale());
    if (tag == 1) {
        // The clipboard receives the HTML source as plain text.
        QGuiApplication::clipboard()->setText(html);
    } else if (tag == 2) {
        QString error;
        // If writing fails, the message names the file and the reason, and the browser is not
        // navigated.
        if (!CompareList::writeFile(m_htmFile, html, &error)) {
            m_services.ui().showMessageBox(
                FormatText(m_services.text(TextId::CompareListNotWritten), {m_htmFile, error}),
                m_services.text(TextId::CaptionError), MbError);
            return;
        }
        // The local path is turned into a file URL for the browser pane.
        m_browser.showAddress(QUrl::fromLocalFile(m_htmFile).toString());
    }
}

} // namespace bidlark::gui
