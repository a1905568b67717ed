#pragma once

#include <QString>
#include <QStringList>

// The forms are laid out for the Windows dialog font: "MS Shell Dlg 2",
// which Windows draws with Tahoma. On other systems the program uses a font
// with Tahoma's metrics (Debian's fonts-wine ships one outside the system
// font folders), so that every text fits where the forms give it room.

// The family name the forms and style sheets ask for.
extern const char *const DialogFontAlias;
// The family with the dialog font's metrics.
extern const char *const DialogFontFamily;

// Folders searched for the dialog font's files (tahoma.ttf, tahomabd.ttf)
// when the system's font configuration does not know the family.
QStringList dialogFontFolders();

// Makes the dialog font available to the program (registering its files
// from `folders` when the family is not installed where the font
// configuration looks), and maps DialogFontAlias to it. Returns the family
// that now draws DialogFontAlias: DialogFontFamily, or an empty string when
// the font is nowhere to be found (the toolkit's own fallback applies then).
// Safe to call more than once.
QString setUpDialogFont(const QStringList &folders = dialogFontFolders());

// Sets up the dialog font and makes it the application font at `pointSize`
// points (the family stays the toolkit's default when the dialog font is
// missing).
void applyProgramFont(int pointSize);
