/*
 * Returns text Qt would not treat as rich unchanged; otherwise escapes it and keeps line breaks
 * and spacing so it shows literally.
 */
#include "gui/app/plaintext.h"

#include <QTextDocument>

namespace bidlark::gui {

QString plainToolTip(const QString &text)
{
    if (!Qt::mightBeRichText(text))
        return text;
    QString escaped = text.toHtmlEscaped();
    escaped.replace(QLatin1Char('\n'), QLatin1String("<br>"));
    return QStringLiteral("<p style='white-space:pre'>") + escaped + QStringLiteral("</p>");
}

} // namespace bidlark::gui
