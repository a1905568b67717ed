#pragma once

#include <QtGlobal>

// Version of the client and the id of this build.
namespace XolVersion {
constexpr int Major = 3;
constexpr int Minor = 15;
constexpr int Patch = 1;
// 48 bits: high 16 bits 0xFD9F, low 32 bits 0x55EFD77F.
constexpr quint64 BuildId = (quint64(0xFD9F) << 32) | quint64(0x55EFD77F);
} // namespace XolVersion
