#pragma once

// What the cases load before their reply: the device tree, and the other
// replies a window needs first.

#include <QByteArray>

#include <vector>

class MainWindow;
class ObjREST;

// A tree reply: the folder "Network" (tree id 1) holding one device per
// entry of `types`, in order: tree ids 10 on, device ids 1000 on, named
// `namePrefix` and the index, every right given; gateways and SFP
// converters have an administrator name.
QByteArray deviceTreeReply(const std::vector<int> &types, const char *namePrefix);

// Hands `body` to one of the main window's reply handlers.
void feed(MainWindow *window, void (MainWindow::*handler)(ObjREST *), const QByteArray &body);
