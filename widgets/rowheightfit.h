#pragma once

class myTableView;

// resizeRowsToContents() for tables of many rows of plain text.
//
// Every row gets the height the view itself would measure, but a cell
// whose text is one line that the font draws with its own glyphs (no
// line break, no fallback font, no complex script) and that fits its
// column with room to spare has the height of any other such line in
// that font: it is measured once per font, not once per cell. Any other
// text is measured the way the view does, once per column, font and text.
//
// The cells may carry a text, a font, an alignment and colours; nothing
// else that sizes a cell (icon, check box, size hint, editor) is allowed.
void fitRowsToContents(myTableView *view);
