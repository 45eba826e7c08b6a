#pragma once

#include <QString>

namespace bidlark {

// The version information compiled into the program: what the about box shows and what the
// version check compares.
struct VersionResource
{
    QString productName;
    QString fileVersion; // "major.minor.patch.build"
    QString productVersion;
    QString companyName;
    QString legalCopyright;
    quint32 fileFlags = 0; // bit 0: a pre-release build

    // This program's own block.
    static VersionResource program();
};

// Reads a version block the way the about box asks for it: each query is false when there is
// no block (then the about box keeps its defaults).
class MyVersionInfo final
{
public:
    // The program's own block.
    MyVersionInfo();
    // Another block; nullptr stands for a program without one.
    explicit MyVersionInfo(const VersionResource *resource);

    bool hasData() const { return m_present; }
    bool ProductName(QString *value) const;
    bool FileVersion(QString *value) const;
    bool LegalCopyright(QString *value) const;
    // The fixed part: the file flags.
    bool FixedInfo(quint32 *fileFlags) const;

private:
    bool query(const QString &field, QString *value) const;

    VersionResource m_data;
    bool m_present = false;
};

// The about box's labels, or none when one of the three texts is missing.
struct AboutTexts
{
    bool filled = false;
    QString productName;
    QString version; // "Version 2.1.0 (Build 147) " or "... - PreRelease"
    QString copyright;
};

AboutTexts AboutBoxTexts(const MyVersionInfo &info);

// "Version %s (Build %s) %s": the version before the last ".", the build after it, and
// " - PreRelease" when bit 0 of the flags is set (bit 1 is not looked at).
QString VersionLine(const QString &fileVersion, quint32 fileFlags);

// The product's web page; the about box links to it and the version check reads
// "<page>/update.txt".
QString ProductPageAddress();

} // namespace bidlark
