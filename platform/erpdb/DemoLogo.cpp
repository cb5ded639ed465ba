#include "DemoLogo.h"

#include <QBuffer>
#include <QImage>

namespace erpdb {

QByteArray demoLogoPng(uint32_t rgb, int pattern)
{
    constexpr int kWidth = 96;
    constexpr int kHeight = 32;
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    image.fill(0xffffffu);
    for (int y = 4; y < kHeight - 4; ++y) {
        for (int x = 4; x < 28; ++x) {
            const bool block = ((x - 4) / 8 + (y - 4) / 8 + pattern) % 2 == 0;
            image.setPixel(x, y, block ? (0xff000000u | rgb) : 0xffffffffu);
        }
        for (int x = 34; x < kWidth - 4; ++x) {
            if ((y / 4 + pattern) % 3 != 0)
                image.setPixel(x, y, 0xff000000u | rgb);
        }
    }
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}

} // namespace erpdb
