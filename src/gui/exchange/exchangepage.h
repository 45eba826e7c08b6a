#pragma once

#include "gui/app/featurepage.h"

#include <functional>

namespace bidlark::gui {

class StorePage;

// Text export and exchange files: "Export" of the tree's popup (`aExportKat`, the selected
// category or product), "DB Exportieren" (`mnuExportDB`, every item), "Export as DB"
// (`aExportAsDb`, the selected category into an exchange file) and "Import..."
// (`mnuImportFromDb`, an exchange file into a new category).
class ExchangePage final : public FeaturePage
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ExchangePage)

public:
    // Asks for a file: save or open, the dialog's title, filter and default suffix. Empty when
    // cancelled.
    using FileQuestion =
        std::function<QString(bool save, const QString &title, const QString &filter, const QString &suffix)>;

    ExchangePage(Services &services, StorePage &store, QObject *parent = nullptr);

    void ExportItemsToText(bool wholeDatabase);
    void aExportAsDbExecute();
    void mnuImportFromDbClick();

    // The file dialogs; tests answer them without showing one.
    void setFileQuestion(FileQuestion question) { m_askFile = std::move(question); }

private:
    QString askFile(bool save, const QString &title, const QString &filter, const QString &suffix);

    StorePage &m_store;
    FileQuestion m_askFile;
};

} // namespace bidlark::gui
