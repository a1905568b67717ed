#pragma once

#include <QString>

// Texts that come from the service or from a controller are shown as they
// are, never as markup, and only up to a bounded length: one huge name or
// value must not stall the layout of a label, a cell or a tool tip.
namespace ServiceText {

// Names, values and descriptions: longer texts are cut and end in "…".
constexpr int MaxShown = 300;
// A diagnostic line carries at most this much of one text.
constexpr int MaxLogged = 4096;

// The text cut to max characters (the last one an ellipsis) when longer;
// a cut never splits a surrogate pair.
QString bounded(const QString &text, int max = MaxShown);

// A tool tip that shows the text literally (markup characters included),
// bounded as above.
QString toolTip(const QString &text, int max = MaxShown);

// Bounded and with every markup character escaped, for a place that
// builds rich text of its own around a service text.
QString escaped(const QString &text, int max = MaxShown);

// The text as a diagnostic line may carry it (bounded to MaxLogged).
inline QString logged(const QString &text) { return bounded(text, MaxLogged); }

} // namespace ServiceText
