#pragma once

// The words of a PDF file with their boxes, as pdftotext -bbox reads them,
// and the checks a printed report's words must pass: none over another,
// none off its page.

#include <QProcess>
#include <QRectF>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <vector>

namespace testsupport {

struct PdfWord {
    int page = 0;
    QString text;
    QRectF box; // points from the page's top left
};

struct PdfWords {
    std::vector<QSizeF> pages; // points
    std::vector<PdfWord> words;
};

inline PdfWords pdfWords(const QString& pdf)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    p.waitForFinished(300000);
    const QString html = QString::fromUtf8(p.readAllStandardOutput());
    static const QRegularExpression tag(QStringLiteral(
        "<page width=\"([0-9.]+)\" height=\"([0-9.]+)\">|"
        "<word xMin=\"([0-9.-]+)\" yMin=\"([0-9.-]+)\" xMax=\"([0-9.-]+)\" yMax=\"([0-9.-]+)\">([^<]*)</word>"));
    PdfWords out;
    for (auto it = tag.globalMatch(html); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        if (!m.captured(1).isEmpty()) {
            out.pages.emplace_back(m.captured(1).toDouble(), m.captured(2).toDouble());
            continue;
        }
        const QPointF topLeft(m.captured(3).toDouble(), m.captured(4).toDouble());
        const QPointF bottomRight(m.captured(5).toDouble(), m.captured(6).toDouble());
        out.words.push_back({int(out.pages.size()) - 1, m.captured(7), QRectF(topLeft, bottomRight)});
    }
    return out;
}

// Words that cross another word of their page (by more than a hundredth
// of a point each way) or the page's edge, described for a failure message.
inline QStringList misplacedWords(const PdfWords& file)
{
    constexpr double kTouch = 0.01;
    QStringList faults;
    for (size_t i = 0; i < file.words.size(); ++i) {
        const PdfWord& a = file.words[i];
        const QRectF page(QPointF(0, 0), file.pages.at(size_t(a.page)));
        if (!page.contains(a.box))
            faults << QStringLiteral("page %1: \"%2\" off the page").arg(a.page + 1).arg(a.text);
        for (size_t j = i + 1; j < file.words.size() && file.words[j].page == a.page; ++j) {
            const PdfWord& b = file.words[j];
            const QRectF both = a.box.intersected(b.box);
            if (both.width() > kTouch && both.height() > kTouch)
                faults << QStringLiteral("page %1: \"%2\" over \"%3\"").arg(a.page + 1).arg(a.text, b.text);
        }
    }
    return faults;
}

} // namespace testsupport
