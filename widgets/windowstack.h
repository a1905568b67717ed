#pragma once

class QWidget;

// Bringing a window to the front without burying the dialogs it opened: a
// window that is raised takes its visible dialogs (and theirs) up with it,
// above itself, so that a dialog never ends up beneath its own parent.
namespace WindowStack {

// Raises `window`, then each visible dialog it owns, in the order they were
// made, each followed by its own dialogs. Returns the top-most of them
// (`window` itself when it has none on show).
QWidget *raise(QWidget *window);

// Raises as above and makes the top-most of those windows the active one:
// what "activate" means for a window the operator must see.
void bringForward(QWidget *window);

} // namespace WindowStack
