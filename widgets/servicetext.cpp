/*
 * Cuts texts to a maximum length and only then escapes markup, so that no cut lands inside an
 * escaped character.
 */
#include "servicetext.h"

#include <QTextDocument>

namespace ServiceText {

QString bounded(const QString &text, int max)
{
    if (max < 1 || text.size() <= max)
        return text;
    // A max of 300 keeps 299 characters plus the ellipsis.
    int keep = max - 1;
    if (keep > 0 && text.at(keep - 1).isHighSurrogate())
        --keep;
    return text.left(keep) + QChar(0x2026);
}

QString toolTip(const QString &text, int max)
{
    if (text.isEmpty())
        return QString();
    return Qt::convertFromPlainText(bounded(text, max), Qt::WhiteSpaceNormal);
}

QString escaped(const QString &text, int max)
{
    return bounded(text, max).toHtmlEscaped();
}

} // namespace ServiceText
