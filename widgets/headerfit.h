#pragma once

class QHeaderView;

// The width the style gives section `logical` of a horizontal header for
// its title: margins, icon, text, and the sort arrow when the header shows
// it on this section. 0 for a hidden section or one without a title.
int sectionTitleWidth(const QHeaderView *header, int logical);

// Widens each shown section of `header` that is narrower than its title
// needs, so that no column title is cut in any language; wider sections
// keep their widths and stretched ones are left to the header.
void widenSectionsToTitles(QHeaderView *header);
