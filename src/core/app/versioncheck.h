#pragma once

#include "core/ebay/webclient.h"

#include <QObject>
#include <QString>

namespace bidlark {

// The text by which the update file names this program's version ("Bidlark 2.1").
QString ProgramVersionText();

// "<product page>/update.txt"
QString UpdateFileAddress(const QString &productPage);

// Whether the update file announces another version than this one. Its text counts without
// surrounding white space (a byte-order mark included): an editor's final line break is no new
// version.
bool AnnouncesNewVersion(const QString &fileText);

struct VersionCheckResult
{
    enum class Outcome { UpToDate, NewVersion, Failed };
    Outcome outcome = Outcome::Failed;
    QString announced; // the file's text without surrounding white space
    FetchResult fetch; // the download; for Failed, why (FetchErrorMessage)
};

// Reads the update file from the product page and compares it with this program's version.
// One check at a time; the answer comes through the event loop.
class VersionCheck final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(VersionCheck)

public:
    // The file is one short line: anything near this size is no update file.
    static constexpr qint64 MaxFileBytes = 64 * 1024;
    static constexpr int DefaultTimeoutMs = 30000;

    explicit VersionCheck(QObject *parent = nullptr);
    ~VersionCheck() override;

    void setProxy(const ProxyConfig &proxy);
    void setTimeout(int ms);

    // False while a check runs.
    bool start(const QString &address);
    bool isRunning() const;
    void abort();

    // The outcome of a download of the update file.
    static VersionCheckResult evaluate(const FetchResult &fetch);

signals:
    void finished(const bidlark::VersionCheckResult &result);

private:
    WebClient *m_client;
};

} // namespace bidlark
