#include "core/app/versioninfo.h"

#include "core/app/textformat.h"

namespace bidlark {

namespace {

// The build number of this release; the rest of the version comes from the project.
constexpr const char *kBuild = "147";

} // namespace

VersionResource VersionResource::program()
{
    VersionResource r;
    r.productName = QStringLiteral("Bidlark 2");
    // The file version is the version the build defines as BIDLARK_VERSION with kBuild appended
    // after a dot.
    r.fileVersion = QStringLiteral(BIDLARK_VERSION) + QLatin1Char('.') + QLatin1String(kBuild);
    r.productVersion = QStringLiteral("2.0.0.0");
    r.companyName = QStringLiteral("The Bidlark developers");
    r.legalCopyright = QStringLiteral("Copyright \u00a9 2003\u20132025 The Bidlark developers");
    r.fileFlags = 0;
    return r;
}

MyVersionInfo::MyVersionInfo() : m_data(VersionResource::program()), m_present(true) {}

// With nullptr, m_present keeps its false default and m_data stays empty, so every query answers
// false.
MyVersionInfo::MyVersionInfo(const VersionResource *resource)
{
    if (resource) {
        m_data = *resource;
        m_present = true;
    }
}

bool MyVersionInfo::query(const QString &field, QString *value) const
{
    // A field the block does not hold is missing, as an empty string entry would be.
    if (!m_present || field.isEmpty())
        return false;
    if (value)
        *value = field;
    return true;
}

bool MyVersionInfo::ProductName(QString *value) const
{
    return query(m_data.productName, value);
}

bool MyVersionInfo::FileVersion(QString *value) const
{
    return query(m_data.fileVersion, value);
}

bool MyVersionInfo::LegalCopyright(QString *value) const
{
    return query(m_data.legalCopyright, value);
}

bool MyVersionInfo::FixedInfo(quint32 *fileFlags) const
{
    if (!m_present)
        return false;
    if (fileFlags)
        *fileFlags = m_data.fileFlags;
    return true;
}

QString VersionLine(const QString &fileVersion, quint32 fileFlags)
{
    const QString suffix = (fileFlags & 1u) ? QStringLiteral(" - PreRelease") : QString();
    const qsizetype dot = fileVersion.lastIndexOf(QLatin1Char('.'));
    const QString version = dot < 0 ? fileVersion : fileVersion.left(dot);
    const QString build = dot < 0 ? QString() : fileVersion.mid(dot + 1);
    return FormatText(QStringLiteral("Version %s (Build %s) %s"), {version, build, suffix});
}

AboutTexts AboutBoxTexts(const MyVersionInfo &info)
{
    AboutTexts t;
    QString fileVersion;
    quint32 flags = 0;
    // The || chain stops at the first query that answers false, and t, perhaps partly filled, is
    // then dropped for default texts.
    if (!info.FileVersion(&fileVersion) || !info.LegalCopyright(&t.copyright) ||
        !info.ProductName(&t.productName) || !info.FixedInfo(&flags))
        return AboutTexts();
    t.version = VersionLine(fileVersion, flags);
    t.filled = true;
    return t;
}

QString ProductPageAddress()
{
    return QStringLiteral("https://www.bidlark.org/bidlark");
}

} // namespace bidlark
