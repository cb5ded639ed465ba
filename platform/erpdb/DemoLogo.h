#pragma once

#include <QByteArray>

#include <cstdint>

namespace erpdb {

// A small company logo as PNG bytes: a coloured band with a block pattern
// drawn pixel by pixel (no fonts, so the bytes are the same on every machine).
QByteArray demoLogoPng(uint32_t rgb, int pattern);

} // namespace erpdb
