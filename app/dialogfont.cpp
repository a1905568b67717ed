/*
 * Finds the family the forms need, registering its files from the given folders only when the font
 * database lacks it, then maps the alias to it. applyProgramFont() relies on this and changes the
 * family only on success, but sets the point size either way.
 */
#include "dialogfont.h"

#include <QApplication>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFont>
#include <QFontDatabase>

const char *const DialogFontAlias = "MS Shell Dlg 2";
const char *const DialogFontFamily = "Tahoma";

QStringList dialogFontFolders()
{
    // Debian and Ubuntu: package fonts-wine.
    return {QStringLiteral("/usr/share/wine/fonts")};
}

// QFontDatabase needs the application object, so create that first.
QString setUpDialogFont(const QStringList &folders)
{
    const QString family = QLatin1String(DialogFontFamily);
    if (!QFontDatabase().hasFamily(family)) {
        for (const QString &folder : folders) {
            const QDir dir(folder);
            for (const char *file : {"tahoma.ttf", "tahomabd.ttf"}) {
                const QString path = dir.absoluteFilePath(QLatin1String(file));
                // An absent file is skipped silently; one that fails to load is logged and the
                // search goes on.
                if (QFile::exists(path) && QFontDatabase::addApplicationFont(path) < 0)
                    qWarning() << "setUpDialogFont" << "cannot load" << path;
            }
            if (QFontDatabase().hasFamily(family))
                break;
        }
    }
    if (!QFontDatabase().hasFamily(family)) {
        qWarning() << "setUpDialogFont" << family << "not found; the forms may not fit their texts";
        return QString();
    }
    QFont::insertSubstitution(QLatin1String(DialogFontAlias), family);
    return family;
}

void applyProgramFont(int pointSize)
{
    QFont font = QApplication::font();
    const QString family = setUpDialogFont();
    if (!family.isEmpty())
        font.setFamily(family);
    font.setPointSize(pointSize);
    QApplication::setFont(font);
}
