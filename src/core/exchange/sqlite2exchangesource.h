#pragma once

#include <QString>

#include <memory>

namespace bidlark {

class ExchangeSource;

// The reader of exchange files of the earlier program, written in the SQLite 2 format: the
// same rows as an SQLite 3 exchange file gives, the texts converted to UTF-8. nullptr with the
// reason in *error when the file cannot be read.
std::unique_ptr<ExchangeSource> OpenSqlite2ExchangeSource(const QString &fileName, QString *error);

} // namespace bidlark
