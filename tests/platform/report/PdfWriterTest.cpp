/*
 * Exports sample reports to PDF and compares them with what Qt's printer makes of the same
 * document, rendering both to images and counting the pixels that differ. Outside tools also check
 * the file's structure, its extractable text and its embedded fonts, including a face with CFF
 * outlines. The subset builders are tested directly as well, by asking for a few glyphs and
 * examining the font program that comes back. The sample's texts are computed from page and row
 * numbers and the tests expect particular results, so a changed formula needs its expected strings
 * changed too.
 */
#include "platform/report/Document.h"
#include "platform/printer/PaperPrinter.h"
#include "platform/report/PageRenderer.h"
#include "platform/report/CffSubset.h"
#include "platform/report/TrueTypeSubset.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFontDatabase>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPrinter>
#include <QProcess>
#include <QRawFont>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace {

using report::DrawItem;

struct ToolRun {
    // A tool that cannot be started or runs longer than a minute leaves this at -1, so a check for
    // exit code 0 fails instead of passing on missing output.
    int exitCode = -1;
    QString out;
    QString err;
};

ToolRun run(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(60000))
        return {};
    return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
}

// Rectangles are in millimetres, like the page size. The font is an index into the document's font
// list, so it depends on the order in which the fonts were put there.
DrawItem text(const QString& value, int font, QRectF rect, Qt::Alignment alignment = Qt::AlignLeft)
{
    DrawItem item;
    item.kind = DrawItem::Kind::Text;
    item.text = value;
    item.font = font;
    item.rect = rect;
    item.alignment = alignment;
    return item;
}

DrawItem shape(DrawItem::Kind kind, QRectF rect, float penPoints, QColor color = Qt::black)
{
    DrawItem item;
    item.kind = kind;
    item.rect = rect;
    item.penPoints = penPoints;
    item.color = color;
    return item;
}

report::ReportFont font(double size, bool bold = false, bool italic = false, bool underline = false)
{
    report::ReportFont f;
    f.pointSize = size;
    f.bold = bold;
    f.italic = italic;
    f.underline = underline;
    return f;
}

// Landscape pages with what reports draw: texts in four faces and three
// alignments, a character the report's font lacks, page variables, lines,
// shaded and outlined boxes, check boxes and a half-transparent picture.
report::Document sampleDocument(int pages)
{
    report::Document doc;
    doc.pageSize = QSizeF(297, 210);
    doc.complete = true;
    // Items refer to these by position: 0 for the table rows, 1 for the title, 2 for the company
    // line and page number, 3 for the arrow text. Fonts 0 and 3 differ in size and underline but
    // share the regular face, so four fonts need three faces before the arrow brings in another.
    doc.fonts = {font(6), font(14, true), font(8, false, true), font(9, false, false, true)};
    QImage picture(40, 20, QImage::Format_ARGB32);
    // A new QImage has undefined pixels, so it is cleared first. The border left around the
    // rectangle stays fully transparent, while the rectangle itself is partly so, with an alpha of
    // 160 out of 255.
    picture.fill(Qt::transparent);
    // The painter is a temporary that ends with this statement, so painting is finished before the
    // picture is copied into the document.
    QPainter(&picture).fillRect(5, 5, 30, 10, QColor(200, 30, 30, 160));
    doc.images.push_back(picture);
    for (int p = 0; p < pages; ++p) {
        report::Page page;
        page.items.push_back(text(QStringLiteral("Títulos Pagar Geral"), 1, QRectF(150, 8, 140, 7), Qt::AlignRight));
        DrawItem shade = shape(DrawItem::Kind::Rect, QRectF(6, 20, 284, 4), 0, QColor(226, 226, 226));
        page.items.push_back(shade);
        DrawItem boxed = shape(DrawItem::Kind::Rect, QRectF(200, 30, 30, 10), 1, QColor(255, 255, 200));
        boxed.outline = true;
        page.items.push_back(boxed);
        page.items.push_back(text(QStringLiteral("Empresa %1 — Ação, Índice e Opção").arg(p + 1), 2,
                                  QRectF(8, 20.3, 200, 3.5)));
        for (int row = 0; row < 30; ++row) {
            const double y = 26 + row * 3.7;
            // Days run from 01 to 28 and then wrap: row 27 gives "28/01/2025" and row 28 gives
            // "01/01/2025".
            page.items.push_back(text(QStringLiteral("%1/01/2025").arg(row % 28 + 1, 2, 10, QLatin1Char('0')), 0,
                                      QRectF(6, y, 13, 3)));
            // Thirty numbers are set aside for each page, matching the 30 rows, so the numbers run
            // on across pages without repeating: page index 0 ends at 50029 and index 1 starts at
            // 50030.
            page.items.push_back(text(QStringLiteral("NF-%1/%2").arg(50000 + p * 30 + row).arg(row % 2 + 1), 0,
                                      QRectF(20, y, 22, 3)));
            page.items.push_back(text(QStringLiteral("%1.%2,%3").arg(row + 1).arg(p * 7 % 1000, 3, 10, QLatin1Char('0'))
                                          .arg(row * 3 % 100, 2, 10, QLatin1Char('0')),
                                      0, QRectF(60, y, 25, 3), Qt::AlignRight));
            page.items.push_back(text(QStringLiteral("Centro"), 0, QRectF(90, y, 30, 3), Qt::AlignHCenter));
            DrawItem box = shape(DrawItem::Kind::CheckBox, QRectF(130, y + 0.3, 2.5, 2.5), 0.5);
            // Even rows are checked and odd rows are not, so both states of the box are drawn on
            // each page.
            box.checked = row % 2 == 0;
            page.items.push_back(box);
        }
        page.items.push_back(text(QStringLiteral("Seta ↗ fora da fonte"), 3, QRectF(150, 60, 60, 4)));
        DrawItem picturePlace;
        picturePlace.kind = DrawItem::Kind::Image;
        picturePlace.image = 0;
        picturePlace.rect = QRectF(220, 50, 40, 20);
        page.items.push_back(picturePlace);
        page.items.push_back(shape(DrawItem::Kind::Line, QRectF(6, 190, 284, 0), 0.5));
        page.items.push_back(shape(DrawItem::Kind::Line, QRectF(6, 192, 284, 0), 0, Qt::blue));
        DrawItem pageNumber = text(QString(), 2, QRectF(200, 193, 90, 3.5), Qt::AlignRight);
        // Turns the empty text item into a page variable, whose wording depends on the page and on
        // the total number of pages.
        pageNumber.kind = DrawItem::Kind::PageText;
        pageNumber.variable = report::PageVariable::PageNofM;
        page.items.push_back(pageNumber);
        doc.addPage(page);
    }
    return doc;
}

class PdfWriterTest : public ::testing::Test {
protected:
    QString path(const QString& name) const { return dir_.filePath(name); }

    // A page of a PDF as pdftoppm draws it.
    QImage raster(const QString& pdf, int page, int dpi)
    {
        // The page number and the PDF's base name are both in the image name, for example
        // "page1-writer", so images of the two files under comparison do not overwrite each other.
        const QString prefix = path(QStringLiteral("page%1-%2").arg(page).arg(QFileInfo(pdf).baseName()));
        run(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-f"),
                                         QString::number(page), QStringLiteral("-l"), QString::number(page),
                                         QStringLiteral("-png"), QStringLiteral("-singlefile"), pdf, prefix});
        // With -singlefile pdftoppm adds just ".png" to the prefix and no page number. The
        // conversion gives 32-bit pixels, which differingPixels() relies on when it reads scan
        // lines as QRgb. A missing image stays null.
        return QImage(prefix + QStringLiteral(".png")).convertToFormat(QImage::Format_RGB32);
    }

    // Makes the reference PDF by drawing the document through QPrinter. The file name is fixed, so
    // a second call within one test would replace the first result.
    QString printed(const report::Document& doc)
    {
        const QString file = path(QStringLiteral("printer.pdf"));
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(file);
        report::printDocument(doc, printer);
        return file;
    }

    // Each test has its own fixture object and so its own directory, which is removed with its
    // contents when the test ends.
    QTemporaryDir dir_;
};

// Share of pixels whose colour differs by more than `tolerance` in a channel.
double differingPixels(const QImage& a, const QImage& b, int tolerance)
{
    // Images of different sizes count as wholly different. This also keeps the loops below, which
    // use the size of the first image, from reading past the end of the second.
    if (a.size() != b.size())
        return 1;
    qint64 differing = 0;
    for (int y = 0; y < a.height(); ++y) {
        const auto* la = reinterpret_cast<const QRgb*>(a.constScanLine(y));
        const auto* lb = reinterpret_cast<const QRgb*>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x)
            if (std::abs(qRed(la[x]) - qRed(lb[x])) > tolerance || std::abs(qGreen(la[x]) - qGreen(lb[x])) > tolerance
                || std::abs(qBlue(la[x]) - qBlue(lb[x])) > tolerance)
                ++differing;
    }
    // The product is computed in 64 bits so that large images do not overflow an int. A landscape
    // page at 100 dpi has about 1170 by 827 pixels, so a limit of 0.0005 allows fewer than about
    // 484 differing ones.
    return double(differing) / (qint64(a.width()) * a.height());
}

TEST_F(PdfWriterTest, PagesLookAsThePrinterDrawsThem)
{
    const report::Document doc = sampleDocument(2);
    const QString file = path(QStringLiteral("writer.pdf"));
    report::writePdf(doc, file);
    const QString reference = printed(doc);

    for (int page = 1; page <= 2; ++page) {
        const QImage written = raster(file, page, 100);
        const QImage drawn = raster(reference, page, 100);
        // Checked before any comparison, so that a failed rendering stops the test here and is not
        // taken for a difference between pages.
        ASSERT_FALSE(written.isNull());
        EXPECT_EQ(written.size(), drawn.size());
        // Antialiasing may shade a glyph's edge a little differently; nothing
        // may be drawn elsewhere.
        EXPECT_LT(differingPixels(written, drawn, 96), 0.0005) << "page " << page;
    }
    // The comparison does tell pages apart.
    EXPECT_GT(differingPixels(raster(file, 1, 100), raster(reference, 2, 100), 96), 0.0005);
}

TEST_F(PdfWriterTest, TextStaysTextAndFacesAreEmbeddedOnceAsSubsets)
{
    // Enough pages for every core to write some.
    const int pages = 40;
    const report::Document doc = sampleDocument(pages);
    const QString file = path(QStringLiteral("long.pdf"));
    report::writePdf(doc, file);

    const ToolRun check = run(QStringLiteral("qpdf"), {QStringLiteral("--check"), file});
    EXPECT_EQ(check.exitCode, 0) << qPrintable(check.out + check.err);
    EXPECT_TRUE(check.err.isEmpty()) << qPrintable(check.err);

    const ToolRun text = run(QStringLiteral("pdftotext"), {file, QStringLiteral("-")});
    ASSERT_EQ(text.exitCode, 0);
    EXPECT_TRUE(text.err.isEmpty()) << qPrintable(text.err);
    // The form feed after the last page would leave an empty piece at the end, which is skipped so
    // that the size equals the number of pages.
    const QStringList pageTexts = text.out.split(QLatin1Char('\f'), Qt::SkipEmptyParts);
    ASSERT_EQ(pageTexts.size(), pages);
    // These come from the last page, index 39, and its last row, index 29. The invoice number is
    // 50000 + 39 * 30 + 29 = 51199 with suffix 29 % 2 + 1 = 2. The amount joins 29 + 1 = 30, 39 *
    // 7 = 273 and 29 * 3 = 87 into "30.273,87".
    for (const QString& expected : {QStringLiteral("Títulos Pagar Geral"), QStringLiteral("Empresa 40 — Ação, Índice e Opção"),
                                    QStringLiteral("Seta ↗ fora da fonte"), QStringLiteral("NF-51199/2"),
                                    QStringLiteral("30.273,87"), QStringLiteral("Página 40 de 40")})
        EXPECT_TRUE(pageTexts.last().contains(expected)) << qPrintable(expected);

    // name, type, encoding, emb, sub, uni, object, generation
    const ToolRun fonts = run(QStringLiteral("pdffonts"), {file});
    ASSERT_EQ(fonts.exitCode, 0);
    QStringList names;
    // The first two lines of the pdffonts output are the column titles and a rule, so the fonts
    // start at the third.
    for (const QString& line : fonts.out.split(QLatin1Char('\n')).mid(2)) {
        const QStringList fields = line.simplified().split(QLatin1Char(' '));
        if (fields.size() < 8)
            continue;
        // Drops the subset tag, so "ABCDEF+Name" becomes "Name". Otherwise one face embedded twice
        // under different tags would look like two faces.
        names << fields[0].section(QLatin1Char('+'), 1);
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^[A-Z]{6}\\+")).match(fields[0]).hasMatch()) << qPrintable(line);
        // Counted from the end because the type may be more than one word. With nine fields, as
        // for "CID TrueType", mid(4, 3) takes emb, sub and uni and leaves out the two numbers of
        // the object.
        EXPECT_EQ(fields.mid(fields.size() - 5, 3), QStringList({"yes", "yes", "yes"})) << qPrintable(line);
    }
    // Regular, bold, italic and the face that has the arrow: each once.
    EXPECT_EQ(names.size(), 4) << qPrintable(fonts.out);
    EXPECT_EQ(QSet<QString>(names.begin(), names.end()).size(), names.size()) << qPrintable(fonts.out);
}

// A face with CFF outlines (an OpenType .otf), loaded from the tests' own
// file so that the case holds whatever fonts the machine has: embedded as a
// font subset with a Unicode map, so its text stays text, and drawn as the
// printer draws it.
TEST_F(PdfWriterTest, FacesWithCffOutlinesAreEmbeddedAsFontsToo)
{
    const int loaded = QFontDatabase::addApplicationFont(QStringLiteral(VELTA_REPORT_FIXTURES "/StandardSymbolsPS.otf"));
    // addApplicationFont() returns -1 when the file cannot be loaded. The family name is then
    // asked of Qt, so it matches what the font database knows.
    ASSERT_GE(loaded, 0);
    const QString family = QFontDatabase::applicationFontFamilies(loaded).value(0);
    report::ReportFont cff = font(16);
    cff.family = family;
    // Makes sure Qt really resolved the family to a CFF face and not to a substitute. Table tags
    // have four characters, so the space in "CFF " belongs to the name.
    ASSERT_FALSE(QRawFont::fromFont(cff.toQFont()).fontTable("CFF ").isEmpty()) << qPrintable(family);

    report::Document doc;
    doc.pageSize = QSizeF(210, 297);
    doc.complete = true;
    doc.fonts = {cff, font(10)};
    report::Page page;
    page.items.push_back(text(QStringLiteral("Soma 123 + 456 = 579"), 0, QRectF(20, 20, 150, 10)));
    page.items.push_back(text(QStringLiteral("(a) [b] {c}"), 0, QRectF(20, 40, 150, 10), Qt::AlignRight));
    page.items.push_back(text(QStringLiteral("Texto comum"), 1, QRectF(20, 60, 150, 6)));
    doc.addPage(page);
    const QString file = path(QStringLiteral("cff.pdf"));
    report::writePdf(doc, file);

    const ToolRun check = run(QStringLiteral("qpdf"), {QStringLiteral("--check"), file});
    EXPECT_EQ(check.exitCode, 0) << qPrintable(check.out + check.err);
    EXPECT_TRUE(check.err.isEmpty()) << qPrintable(check.err);
    const ToolRun words = run(QStringLiteral("pdftotext"), {file, QStringLiteral("-")});
    EXPECT_TRUE(words.err.isEmpty()) << qPrintable(words.err);
    for (const QString& expected : {QStringLiteral("Soma 123 + 456 = 579"), QStringLiteral("(a) [b] {c}"),
                                    QStringLiteral("Texto comum")})
        EXPECT_TRUE(words.out.contains(expected)) << qPrintable(expected + QStringLiteral(" in ") + words.out);

    // name, type (two words for CFF), encoding, emb, sub, uni, object, generation
    const ToolRun fonts = run(QStringLiteral("pdffonts"), {file});
    ASSERT_EQ(fonts.exitCode, 0);
    const QStringList lines = fonts.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts).mid(2);
    // One line for each of the two faces used: the CFF one and the ordinary one of the third text.
    ASSERT_EQ(lines.size(), 2) << qPrintable(fonts.out);
    // pdffonts shows an embedded CID-keyed CFF font as "CID Type 0C". If no line has it, value(0)
    // gives an empty string, which the next check reports.
    const QString cffLine = lines.filter(QStringLiteral("CID Type 0C")).value(0);
    ASSERT_FALSE(cffLine.isEmpty()) << qPrintable(fonts.out);
    const QStringList fields = cffLine.simplified().split(QLatin1Char(' '));
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[A-Z]{6}\\+StandardSymbolsPS$")).match(fields[0]).hasMatch())
        << qPrintable(cffLine);
    EXPECT_EQ(fields.mid(fields.size() - 5, 3), QStringList({"yes", "yes", "yes"})) << qPrintable(cffLine);

    // Glyphs right, where the printer puts them.
    const QImage written = raster(file, 1, 100);
    ASSERT_FALSE(written.isNull());
    EXPECT_LT(differingPixels(written, raster(printed(doc), 1, 100), 96), 0.0005);
    // Not drawn as outlines: the page's content holds no filled paths.
    const ToolRun content = run(QStringLiteral("qpdf"), {QStringLiteral("--qdf"), QStringLiteral("--object-streams=disable"),
                                                         file, path(QStringLiteral("cff-plain.pdf"))});
    ASSERT_EQ(content.exitCode, 0) << qPrintable(content.err);
    // The --qdf form has its streams uncompressed, so the fill operator "f" can be found as plain
    // bytes on a line of its own. In the compressed file this search would say nothing.
    QFile plain(path(QStringLiteral("cff-plain.pdf")));
    ASSERT_TRUE(plain.open(QIODevice::ReadOnly));
    EXPECT_FALSE(plain.readAll().contains("\nf\n"));
}

// The CFF program keeps the outlines of the glyphs used only: a subset of a
// few glyphs is far smaller than the whole font's.
TEST(CffSubsetTest, KeepsTheOutlinesOfUsedGlyphsOnly)
{
    const QRawFont full(QStringLiteral(VELTA_REPORT_FIXTURES "/StandardSymbolsPS.otf"), 16);
    ASSERT_TRUE(full.isValid());
    const auto subset = report::FontSubset::of(full);
    ASSERT_EQ(subset->outlines(), report::FontSubset::Outlines::Cff);
    ASSERT_TRUE(subset->isValid());
    const QList<quint32> glyphs = full.glyphIndexesForString(QStringLiteral("123"));
    // The set removes duplicates and puts the glyph numbers in ascending order.
    const QByteArray few = subset->build(std::set<quint32>(glyphs.begin(), glyphs.end()));
    std::set<quint32> every;
    // Takes each glyph number from 0 up to the count, so this build leaves no outline out and
    // serves as the yardstick for the small subset.
    for (int g = 0; g < subset->glyphCount(); ++g)
        every.insert(quint32(g));
    const QByteArray all = subset->build(every);
    // Every glyph kept: the font's own program but for a few bytes of
    // rewritten offsets.
    EXPECT_NEAR(double(all.size()), double(full.fontTable("CFF ").size()), 64);
    EXPECT_LT(few.size(), all.size() / 2);
    EXPECT_EQ(few.left(4), full.fontTable("CFF ").left(4)); // the same CFF header
}

TEST_F(PdfWriterTest, DocumentWithoutPagesGivesOneBlankPage)
{
    // No page is added and no font is listed, so the writer has to make a valid file from the page
    // size alone.
    report::Document doc;
    doc.pageSize = QSizeF(210, 297);
    const QString file = path(QStringLiteral("empty.pdf"));
    report::writePdf(doc, file);
    EXPECT_EQ(run(QStringLiteral("qpdf"), {QStringLiteral("--check"), file}).exitCode, 0);
    const ToolRun info = run(QStringLiteral("pdfinfo"), {file});
    // The line break in the pattern ends the number, so a count such as 10 does not match.
    EXPECT_TRUE(info.out.contains(QRegularExpression(QStringLiteral("Pages:\\s+1\\n")))) << qPrintable(info.out);
    // The page size in points: 210 mm / 25.4 * 72 is about 595 and 297 mm / 25.4 * 72 is about
    // 842.
    EXPECT_TRUE(info.out.contains(QStringLiteral("595 x 842 pts"))) << qPrintable(info.out);
}

TEST(TrueTypeSubsetTest, KeepsTheOutlinesOfUsedGlyphsAndTheirPartsOnly)
{
    const QRawFont full = QRawFont::fromFont(font(12).toQFont());
    const report::TrueTypeSubset subset(full);
    ASSERT_TRUE(subset.isValid());
    // Accented capitals are often built of a letter and an accent.
    const QString used = QStringLiteral("AÁÇãé1,");
    const QList<quint32> glyphs = full.glyphIndexesForString(used);
    // The subset is loaded at the pixel size of the full font, so the outlines of both have the
    // same scale and can be compared exactly.
    const QRawFont cut(subset.build(std::set<quint32>(glyphs.begin(), glyphs.end())), full.pixelSize());
    ASSERT_TRUE(cut.isValid());
    // The same glyph number is used in both fonts: the subset keeps the original numbering and
    // does not close the gaps left by unused glyphs.
    for (int i = 0; i < glyphs.size(); ++i) {
        // Checked before the comparison because two empty paths would be equal, and a glyph
        // missing from both fonts would then pass.
        EXPECT_FALSE(cut.pathForGlyph(glyphs[i]).isEmpty()) << qPrintable(used.mid(i, 1));
        EXPECT_EQ(cut.pathForGlyph(glyphs[i]), full.pathForGlyph(glyphs[i])) << qPrintable(used.mid(i, 1));
        // Qt keeps advances in 1/64 pixel.
        EXPECT_NEAR(subset.advance(glyphs[i]) * full.pixelSize() / subset.unitsPerEm(),
                    full.advancesForGlyphIndexes({glyphs[i]}).at(0).x(), 1.0 / 64)
            << qPrintable(used.mid(i, 1));
    }
    // "Z" is not among the used characters. The full font must have an outline for it, or an empty
    // path in the subset would prove nothing.
    const quint32 unused = full.glyphIndexesForString(QStringLiteral("Z")).at(0);
    EXPECT_FALSE(full.pathForGlyph(unused).isEmpty());
    EXPECT_TRUE(cut.pathForGlyph(unused).isEmpty());
}

} // namespace
