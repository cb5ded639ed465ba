// Writes seeds for fuzz_pdf_join into the folder given: pairs and a triple
// of small documents from the PDF writer (text in two fonts, a line, an
// image), joined by the fuzz target's separator.

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>

#include <cstdio>

namespace {

QByteArray document(int pages, const QString& text)
{
    QByteArray bytes;
    {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        writer.setTitle(text);
        QPainter p(&writer);
        for (int page = 0; page < pages; ++page) {
            if (page > 0)
                writer.newPage();
            p.setFont(QFont(QStringLiteral("Liberation Sans"), 12));
            p.drawText(200, 400, QStringLiteral("%1 página %2").arg(text).arg(page + 1));
            p.setFont(QFont(QStringLiteral("DejaVu Sans"), 9, QFont::Bold));
            p.drawText(200, 800, QStringLiteral("Títulos a pagar: 1.234,56"));
            p.drawLine(200, 900, 4000, 900);
            QImage logo(8, 8, QImage::Format_RGB32);
            logo.fill(QColor(10, 36, 106));
            p.drawImage(QRect(200, 1000, 400, 400), logo);
        }
    }
    return bytes;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "uso: fuzz_pdf_seeds PASTA\n");
        return 2;
    }
    const QDir dir(QString::fromLocal8Bit(argv[1]));
    QDir().mkpath(dir.path());
    const QByteArray separator("\n%%VELTA-NEXT%%\n");
    const QByteArray a = document(1, QStringLiteral("Relatório A"));
    const QByteArray b = document(2, QStringLiteral("Relatório B"));
    const QByteArray c = document(1, QStringLiteral("C"));
    const struct {
        const char* name;
        QByteArray bytes;
    } seeds[] = {{"one.pdf", a}, {"pair", a + separator + b}, {"triple", a + separator + b + separator + c}};
    for (const auto& s : seeds) {
        QFile f(dir.filePath(QString::fromLatin1(s.name)));
        if (!f.open(QIODevice::WriteOnly) || f.write(s.bytes) != s.bytes.size())
            return 1;
    }
    return 0;
}
