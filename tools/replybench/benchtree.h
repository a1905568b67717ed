#pragma once

// The device tree the cases load before their reply.

#include <QByteArray>

#include <vector>

// A tree reply: the folder "Network" (tree id 1) holding one device per
// entry of `types`, in order: tree ids 10 on, device ids 1000 on, named
// `namePrefix` and the index, every right given; gateways and SFP
// converters have an administrator name.
QByteArray deviceTreeReply(const std::vector<int> &types, const char *namePrefix);
