/*
 * Exports items to a CSV text file, exports a selected category to an exchange file, and imports
 * an exchange file into a new category. Each command checks the store's selection, asks for a file
 * through askFile, runs the core export or import under a wait cursor, and reports success in a
 * message box or on the status line. askFile shows a file dialog unless a test has set a
 * FileQuestion, which then answers instead. An import refills the category tree whatever its
 * outcome, and selects the new category only when it succeeded.
 */
#include "gui/exchange/exchangepage.h"
#include "gui/app/waitcursor.h"

#include "core/app/textformat.h"
#include "core/app/textids.h"
#include "core/app/userinterface.h"
#include "core/exchange/exchangefile.h"
#include "core/exchange/exchangesource.h"
#include "core/exchange/textexport.h"
#include "core/store/database.h"
#include "gui/app/commandregistry.h"
#include "gui/app/services.h"
#include "gui/store/categorytree.h"
#include "gui/store/storepage.h"

#include <QDateTime>
#include <QFileDialog>
#include <QGuiApplication>
#include <QTreeWidgetItem>

namespace bidlark::gui {

namespace {


} // namespace

ExchangePage::ExchangePage(Services &services, StorePage &store, QObject *parent)
    : FeaturePage(services, parent), m_store(store)
{
    CommandRegistry &commands = services.commands();
    // aExportKat and mnuExportDB share ExportItemsToText and differ only in the flag.
    commands.onTriggered(QStringLiteral("aExportKat"), this, [this] { ExportItemsToText(false); });
    commands.onTriggered(QStringLiteral("mnuExportDB"), this, [this] { ExportItemsToText(true); });
    commands.onTriggered(QStringLiteral("aExportAsDb"), this, [this] { aExportAsDbExecute(); });
    commands.onTriggered(QStringLiteral("mnuImportFromDb"), this, [this] { mnuImportFromDbClick(); });
}

QString ExchangePage::askFile(bool save, const QString &title, const QString &filter, const QString &suffix)
{
    // A set FileQuestion replaces the dialog entirely, so tests never block on exec.
    if (m_askFile)
        return m_askFile(save, title, filter, suffix);
    QFileDialog dialog(m_services.host().dialogParent(), title, QString(), filter);
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // Saving accepts a new name; opening needs a file that already exists.
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    // A name typed without a suffix gets this one, so "items" becomes "items.csv".
    dialog.setDefaultSuffix(suffix);
    // Cancel, or no selected file, gives an empty string, and every caller stops on it.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().constFirst();
}

void ExchangePage::ExportItemsToText(bool wholeDatabase)
{
    // For the whole database, the scope stays Database and the id stays 0.
    ExportScope scope = ExportScope::Database;
    qint64 id = 0;
    if (!wholeDatabase) {
        const SelectedNode node = m_store.selectedNode();
        id = m_store.selectedId();
        // Only a category or product node with a nonzero id can be exported; anything else returns
        // silently.
        if ((node != SelectedNode::Category && node != SelectedNode::Product) || id == 0)
            return;
        scope = node == SelectedNode::Product ? ExportScope::Product : ExportScope::Category;
    }
    const QString file = askFile(true, m_services.text(TextExport::dialogTitleId(scope)),
                                 m_services.text(TextId::ExportFileFilter), QStringLiteral("csv"));
    if (file.isEmpty())
        return;
    TextExport::Result result;
    {
        // The inner block restores the cursor before the message box appears.
        WaitCursor wait;
        result = TextExport::exportItems(m_services.db(), m_services.ui(), m_services.textFunction(), scope, id, file,
                                         m_services.locale());
    }
    // Only success is announced here.
    if (result.ok)
        m_services.ui().showMessageBox(m_services.text(TextId::ExportDone), m_services.text(TextId::CaptionQuestion),
                                       MbIconQuestion);
}

void ExchangePage::aExportAsDbExecute()
{
    const qint64 id = m_store.selectedId();
    // Only a category can become an exchange file; a product selection does nothing.
    if (m_store.selectedNode() != SelectedNode::Category || id == 0)
        return;
    const QString file =
        askFile(true, QString(), m_services.text(TextId::ExchangeFileFilter), QStringLiteral("idb"));
    if (file.isEmpty())
        return;
    ExchangeFile::ExportResult result;
    {
        WaitCursor wait;
        result = ExchangeFile::exportCategory(m_services.db(), m_services.ui(), m_services.textFunction(), id, file);
    }
    if (result.ok)
        m_services.host().showStatus(
            FormatText(m_services.text(TextId::ExchangeExported), {result.products, result.items, file}));
}

void ExchangePage::mnuImportFromDbClick()
{
    const QString file =
        askFile(false, QString(), m_services.text(TextId::ExchangeFileFilter), QStringLiteral("idb"));
    if (file.isEmpty())
        return;
    QString error;
    // The source is opened before the wait cursor; if it fails, the message holds the general text
    // and the error on a second line.
    const auto source = OpenExchangeSource(file, &error);
    if (!source) {
        m_services.ui().showPlainMessage(m_services.text(TextId::DatabaseCannotOpen) + QLatin1Char('\n') + error);
        return;
    }
    ExchangeFile::ImportResult result;
    {
        WaitCursor wait;
        // The new category is named from the current time in the user's locale.
        result = ExchangeFile::ImportExchangeFile(
            m_services.db(), m_services.ui(), m_services.textFunction(), *source,
            ExchangeFile::importCategoryName(QDateTime::currentDateTime(), m_services.locale()));
    }
    // The tree is refilled before the result is checked, so it shows the database as the import
    // left it.
    m_store.tree()->FillTree();
    if (!result.ok)
        return;
    // The new category is selected by the id the import returned.
    m_store.reselect(SelectedNode::Category, result.categoryId);
    m_services.host().showStatus(FormatText(m_services.text(TextId::ExchangeImported),
                                            {result.products, result.items, result.categoryName.trimmed()}));
}

} // namespace bidlark::gui
