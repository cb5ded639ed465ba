// Paints the error window's two pictures: the background (479 x 209) and the
// small error sign (48 x 49). Run once by hand when the pictures change; the
// window carries the PNG files as resources:
//
//     cmake --build build --target velta_make_error_pictures
//     QT_QPA_PLATFORM=offscreen build/errors/velta_make_error_pictures errors/pictures

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <cstdio>

namespace {

const QColor kNavy(0, 0, 128);
const QColor kDeepBlue(10, 36, 106);
const QColor kSteel(58, 110, 165);

// A white sheet with a blue band on the left, a navy frame, and a light
// rule above the message and above the OK button.
QImage background()
{
    QImage image(479, 209, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);

    QLinearGradient band(0, 0, 0, image.height());
    band.setColorAt(0, kSteel);
    band.setColorAt(1, kDeepBlue);
    p.fillRect(QRect(0, 0, 140, image.height()), band);

    // Soft rings on the band, lighter towards the top left.
    p.setPen(Qt::NoPen);
    for (int i = 0; i < 4; ++i) {
        QColor ring = Qt::white;
        ring.setAlpha(28 - i * 5);
        p.setBrush(ring);
        const int r = 150 - i * 32;
        p.drawEllipse(QPoint(-10, 60), r, r);
    }
    // A white edge between the band and the sheet.
    p.fillRect(QRect(140, 0, 3, image.height()), QColor(200, 214, 236));

    p.setPen(QPen(QColor(210, 218, 232), 1));
    p.drawLine(159, 66, 464, 66);
    p.drawLine(159, 164, 464, 164);

    // The window has no border of its own; the picture draws it. The last
    // row of the picture falls outside the 208-pixel window.
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(QPen(kNavy, 1));
    p.setBrush(Qt::NoBrush);
    p.drawRect(0, 0, image.width() - 1, 207);
    return image;
}

// A red disc with a white exclamation mark, on a transparent ground.
QImage errorSign()
{
    QImage image(48, 49, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);

    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 40));
    p.drawEllipse(QRectF(3, 4.5, 44, 44)); // shadow

    QRadialGradient disc(QPointF(17, 15), 30);
    disc.setColorAt(0, QColor(240, 96, 80));
    disc.setColorAt(1, QColor(176, 24, 20));
    p.setBrush(disc);
    p.setPen(QPen(QColor(130, 14, 10), 1.2));
    p.drawEllipse(QRectF(1.5, 1.5, 43, 43));

    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    QPainterPath bar;
    bar.moveTo(19.5, 10);
    bar.lineTo(26.5, 10);
    bar.lineTo(25, 29);
    bar.lineTo(21, 29);
    bar.closeSubpath();
    p.drawPath(bar);
    p.drawEllipse(QRectF(19.5, 31.5, 7, 7));
    return image;
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    const QDir out(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("."));
    const bool ok = background().save(out.filePath(QStringLiteral("fundo.png")))
        && errorSign().save(out.filePath(QStringLiteral("erro.png")));
    if (!ok)
        std::fputs("could not write the pictures\n", stderr);
    return ok ? 0 : 1;
}
