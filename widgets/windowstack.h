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

// The window at the end of the chain of owners of `window` (its parent's
// window, that one's, ...): `window` itself when it has no parent.
QWidget *rootOwner(QWidget *window);

// Makes `window`, a window without parent, one of the windows of `owner`
// for the window manager (a dialog kept above `owner` and raised with it,
// as its own dialogs are), or again a window of its own for null. The
// window manager learns it when the window is shown: a window on show is
// hidden for the change, and true returned (the caller shows it again).
bool setOwner(QWidget *window, QWidget *owner);

// Shows `window` (a window without parent) without the window manager
// giving it the keyboard: the operator keeps working in the window that
// has it.
void showWithoutActivating(QWidget *window);

// Puts `window` directly beneath `top`: raises `window` (with its dialogs),
// then brings `top` forward, so that `window` is above every other window
// of the program and `top` keeps the keyboard. For a window that must be
// seen while the modal dialog `top` is open. Window managers that raise a
// modal dialog together with the window it belongs to would leave `window`
// beneath that one: `window` must belong to it too (setOwner, rootOwner).
void stackBeneath(QWidget *window, QWidget *top);

} // namespace WindowStack
