#pragma once

#include "cli/command.h"

namespace bidlark::cli {

// "compare N,N,...": the compare list of these items, as the desktop program copies it.
class CompareCommand final : public Command
{
public:
    QString name() const override { return QStringLiteral("compare"); }
    QString synopsis() const override { return QStringLiteral("compare N,N,..."); }
    QString description() const override
    {
        return QStringLiteral("print the HTML compare list of the items, ordered by price");
    }
    int execute(CliContext &ctx, const QStringList &args) override;
};

// "export-csv [--product ID | --category ID] FILE": the text export (every item without an id).
class ExportCsvCommand final : public Command
{
public:
    QString name() const override { return QStringLiteral("export-csv"); }
    QString synopsis() const override { return QStringLiteral("export-csv [--product ID | --category ID] FILE"); }
    QString description() const override
    {
        return QStringLiteral("write the items as ';'-separated text (all, a product's or a category's)");
    }
    int execute(CliContext &ctx, const QStringList &args) override;
};

// "export-db --category ID FILE": the category into an exchange file.
class ExportDbCommand final : public Command
{
public:
    QString name() const override { return QStringLiteral("export-db"); }
    QString synopsis() const override { return QStringLiteral("export-db --category ID FILE"); }
    QString description() const override
    {
        return QStringLiteral("write a category with its products and items into an exchange file");
    }
    int execute(CliContext &ctx, const QStringList &args) override;
};

// "import-db FILE": an exchange file into a new category.
class ImportDbCommand final : public Command
{
public:
    QString name() const override { return QStringLiteral("import-db"); }
    QString synopsis() const override { return QStringLiteral("import-db FILE"); }
    QString description() const override { return QStringLiteral("read an exchange file into a new category"); }
    int execute(CliContext &ctx, const QStringList &args) override;
};

} // namespace bidlark::cli
