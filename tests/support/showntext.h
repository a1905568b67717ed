#pragma once

#include <QString>
#include <QTextDocument>

// What the operator reads of a text a widget shows in `format`: rich text
// laid out, plain text as it stands. A tool tip is shown as rich text when
// it looks like markup (Qt::AutoText).
inline QString shownText(const QString &text, Qt::TextFormat format = Qt::AutoText)
{
    const bool rich = format == Qt::RichText || (format == Qt::AutoText && Qt::mightBeRichText(text));
    if (!rich)
        return text;
    QTextDocument doc;
    doc.setHtml(text);
    return doc.toPlainText();
}
