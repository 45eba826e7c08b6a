#pragma once

// The text of a PDF as pdftotext reads it (poppler-utils), for checking what a report prints.

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

// Empty with *found false when pdftotext is not installed.
inline QString pdfText(const QByteArray &pdf, bool *found, bool layout = true)
{
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    *found = !tool.isEmpty();
    if (tool.isEmpty())
        return QString();
    QTemporaryDir dir;
    const QString in = dir.filePath(QStringLiteral("r.pdf"));
    QFile f(in);
    if (!f.open(QIODevice::WriteOnly) || f.write(pdf) != pdf.size())
        return QString();
    f.close();
    QProcess p;
    QStringList args;
    if (layout)
        args << QStringLiteral("-layout");
    args << QStringLiteral("-enc") << QStringLiteral("UTF-8") << in << QStringLiteral("-");
    p.start(tool, args);
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return QStringLiteral("<pdftotext failed: %1>").arg(QString::fromUtf8(p.readAllStandardError()));
    return QString::fromUtf8(p.readAllStandardOutput());
}
