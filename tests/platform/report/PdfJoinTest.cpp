/*
 * Builds small PDFs in memory with Qt's PDF writer, joins them, and lets outside command-line
 * tools read the result, so the joiner is judged by independent readers. Each tool gets the bytes
 * through a temporary file whose path replaces a placeholder in its arguments, and its exit code,
 * output and error text come back together for the checks. The last two tests go through the
 * exporter instead, with a document long enough to be written in parts and with a target folder
 * that does not exist. The tools are started by bare name, so they must be on the path.
 */
#include "platform/files/OutputFile.h"
#include "platform/report/Document.h"
#include "platform/report/Error.h"
#include "platform/report/PageRenderer.h"
#include "platform/report/PdfJoin.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <set>

using report::joinPdfDocuments;

namespace {

struct ToolRun {
    // Stays -1 when the temporary input file could not be written, so a check for exit code 0
    // fails in that case.
    int exitCode = -1;
    QByteArray bytes; // standard output
    QString out;
    QString err;
};

// Runs a poppler tool on PDF bytes; poppler reports every damage it meets on
// standard error.
ToolRun runOnPdf(const QString& program, const QByteArray& pdf, QStringList arguments)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("input.pdf"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(pdf) != pdf.size())
        return {};
    // QFile buffers its writes; closing flushes them, so the tool, a separate process, finds the
    // whole PDF on disk.
    file.close();
    // The placeholder may stand anywhere in the list, since each tool wants its input at a
    // different place: {"%in", "-"} becomes the path followed by "-".
    arguments.replaceInStrings(QStringLiteral("%in"), path);
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished(60000);
    // Reading standard output empties it, so it is read once and kept in two forms: raw bytes for
    // tools that write an image, and decoded text for the others.
    const QByteArray out = process.readAllStandardOutput();
    return {process.exitCode(), out, QString::fromUtf8(out), QString::fromUtf8(process.readAllStandardError())};
}

// qpdf's structural check, a reader independent of poppler: cross-reference
// table, object streams and page tree. Exit code 0 means no error and no
// warning.
ToolRun qpdfCheck(const QByteArray& pdf)
{
    return runOnPdf(QStringLiteral("qpdf"), pdf, {QStringLiteral("--check"), QStringLiteral("%in")});
}

int pageCount(const QByteArray& pdf)
{
    const ToolRun info = runOnPdf(QStringLiteral("pdfinfo"), pdf, {QStringLiteral("%in")});
    const auto match = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(info.out);
    // Without a "Pages:" line the result is -1, which cannot be mistaken for a real page count.
    return match.hasMatch() ? match.captured(1).toInt() : -1;
}

// Page texts as pdftotext reads them, with the errors it reported.
QStringList pageTexts(const QByteArray& pdf, QString* errors = nullptr)
{
    const ToolRun run = runOnPdf(QStringLiteral("pdftotext"), pdf, {QStringLiteral("%in"), QStringLiteral("-")});
    if (errors)
        *errors = run.err;
    // pdftotext ends each page with a form feed, so "a\fb\f" splits into "a", "b" and an empty
    // piece. One trailing piece at most is dropped, so a blank last page still counts as a page.
    QStringList pages = run.out.split(QLatin1Char('\f'));
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty())
        pages.removeLast();
    for (QString& page : pages)
        page = page.simplified();
    return pages;
}

// A document as the PDF writer makes it: one line of text per page, in the
// given font, the first page also with a small picture.
QByteArray writtenDocument(const QStringList& pageLines, const QFont& font, const QString& title = QString())
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setTitle(title);
    writer.setCreator(QStringLiteral("VELTA"));
    QPainter painter(&writer);
    painter.setFont(font);
    QImage picture(8, 8, QImage::Format_RGB32);
    picture.fill(Qt::darkBlue);
    for (int i = 0; i < pageLines.size(); ++i) {
        // The writer already has its first page when painting begins, so a new one is started from
        // the second line on. Calling newPage() for the first line as well would leave a blank
        // page in front.
        if (i > 0)
            writer.newPage();
        if (i == 0)
            painter.drawImage(QRectF(0, 0, 400, 400), picture);
        painter.drawText(QPointF(500, 1000), pageLines[i]);
    }
    // Ending the painter makes the writer finish the PDF, cross-reference table included. Before
    // that the bytes are not a complete document.
    painter.end();
    return bytes;
}

QFont font(const char* family, bool bold = false)
{
    QFont f(QString::fromLatin1(family), 12);
    f.setBold(bold);
    return f;
}

// The subset tags ("ABCDEF+") of the embedded fonts.
std::multiset<QByteArray> subsetTags(const QByteArray& pdf)
{
    // A multiset keeps repeated tags, so its size counts the embedded subsets while a set made
    // from it counts the distinct names. Latin-1 maps each byte to one character, which lets the
    // expression run over binary PDF data.
    std::multiset<QByteArray> tags;
    auto it = QRegularExpression(QStringLiteral("/FontName /([A-Z]{6})\\+")).globalMatch(QString::fromLatin1(pdf));
    while (it.hasNext())
        tags.insert(it.next().captured(1).toLatin1());
    return tags;
}

TEST(PdfJoinTest, PagesOfEveryDocumentFollowInOrder)
{
    // The title holds parentheses, a backslash and "1 0 R", which has the form of an object
    // reference. A join that renumbers objects must not alter such text inside a string.
    const QByteArray first = writtenDocument({QStringLiteral("um A"), QStringLiteral("um B")}, font("Liberation Sans"),
                                             QStringLiteral("Relatório (1 0 R) \\ fim"));
    const QByteArray second = writtenDocument({QStringLiteral("dois A")}, font("Liberation Sans", true));
    const QByteArray third = writtenDocument({QStringLiteral("três A"), QStringLiteral("três B"), QStringLiteral("três C")},
                                             font("DejaVu Sans"));

    const QByteArray joined = joinPdfDocuments({first, second, third});

    // Two, one and three pages make six.
    EXPECT_EQ(pageCount(joined), 6);
    QString errors;
    EXPECT_EQ(pageTexts(joined, &errors),
              QStringList({"um A", "um B", "dois A", "três A", "três B", "três C"}));
    EXPECT_EQ(errors, QString());
    const ToolRun check = qpdfCheck(joined);
    EXPECT_EQ(check.exitCode, 0) << check.out.toStdString() << check.err.toStdString();
    // The first document's information dictionary, its strings untouched.
    const ToolRun info = runOnPdf(QStringLiteral("pdfinfo"), joined, {QStringLiteral("%in")});
    EXPECT_TRUE(info.out.contains(QStringLiteral("Relatório (1 0 R) \\ fim"))) << info.out.toStdString();
    EXPECT_EQ(info.err, QString());
}

QImage renderedPage(const QByteArray& pdf, int page)
{
    // The same number as first and last page limits the output to that page. With no output name
    // given, pdftoppm writes the image to standard output, which is why the raw bytes are decoded
    // here.
    const QString number = QString::number(page);
    const ToolRun render = runOnPdf(QStringLiteral("pdftoppm"), pdf,
                                    {QStringLiteral("-r"), QStringLiteral("30"), QStringLiteral("-f"), number,
                                     QStringLiteral("-l"), number, QStringLiteral("%in")});
    EXPECT_EQ(render.err, QString());
    return QImage::fromData(render.bytes, "PPM");
}

TEST(PdfJoinTest, JoinedPagesLookAsInTheirDocument)
{
    const QByteArray first = writtenDocument({QStringLiteral("Primeira")}, font("DejaVu Sans"));
    const QByteArray second = writtenDocument({QStringLiteral("Segunda linha")}, font("Liberation Sans"));
    const QByteArray joined = joinPdfDocuments({first, second});

    const QImage alone = renderedPage(second, 1);
    // Two null images compare equal, so without this check the comparison below would pass even if
    // nothing had been drawn. The first document has one page, so page 1 of the second becomes
    // page 2 of the joined file.
    ASSERT_FALSE(alone.isNull());
    EXPECT_EQ(renderedPage(joined, 2), alone); // text and picture alike
    const ToolRun fonts = runOnPdf(QStringLiteral("pdffonts"), joined, {QStringLiteral("%in")});
    EXPECT_EQ(fonts.err, QString());
    EXPECT_EQ(fonts.out.count(QStringLiteral("LiberationSans")), 1);
    EXPECT_EQ(fonts.out.count(QStringLiteral("DejaVuSans")), 1);
}

// Two identical documents carry the same subset tags; the joined file must
// tell the two subsets apart.
TEST(PdfJoinTest, ClashingSubsetTagsAreRenamed)
{
    const QByteArray part = writtenDocument({QStringLiteral("Abc")}, font("Liberation Sans"));
    // One subset per part lets the counts below be read as documents: three parts must give three
    // tags, all different.
    ASSERT_EQ(subsetTags(part).size(), 1u);

    const std::multiset<QByteArray> tags = subsetTags(joinPdfDocuments({part, part, part}));

    EXPECT_EQ(tags.size(), 3u);
    EXPECT_EQ(std::set<QByteArray>(tags.begin(), tags.end()).size(), 3u);
    EXPECT_EQ(tags.count(*subsetTags(part).begin()), 1u); // the first document keeps its names
}

TEST(PdfJoinTest, OneDocumentIsReturnedAsItIs)
{
    const QByteArray part = writtenDocument({QStringLiteral("Só")}, font("Liberation Sans"));
    EXPECT_EQ(joinPdfDocuments({part}), part);
}

TEST(PdfJoinTest, InputOfAnotherFormIsRefused)
{
    const QByteArray part = writtenDocument({QStringLiteral("Abc")}, font("Liberation Sans"));
    QByteArray wrongOffset = part;
    // The last "startxref" is the one a PDF reader starts from to find the cross-reference table.
    const qsizetype table = wrongOffset.lastIndexOf("startxref");
    wrongOffset.replace(table, 9 + 2, "startxref\n1");

    // Apart from the empty list, each case puts a good document first, so the join has two
    // documents to work on and the second is the one at fault.
    const std::vector<std::pair<const char*, std::vector<QByteArray>>> cases = {
        {"nothing", {}},
        {"not a PDF", {part, QByteArray("texto qualquer")}},
        {"cut short", {part, part.left(part.size() / 2)}},
        {"table at a wrong place", {part, wrongOffset}},
    };
    for (const auto& [name, documents] : cases)
        EXPECT_THROW(joinPdfDocuments(documents), report::Error) << name;
}

// A document long enough to be written in parts reads as one.
TEST(PdfJoinTest, LongDocumentWrittenInPartsReadsAsOne)
{
    report::Document document;
    document.pageSize = QSizeF(210, 297);
    report::ReportFont regular;
    const int font = document.fontIndex(regular);
    const int pages = 150;
    for (int p = 0; p < pages; ++p) {
        report::Page page;
        report::DrawItem line;
        line.font = font;
        line.rect = QRectF(10, 10, 100, 5);
        line.text = QStringLiteral("Linha da página %1").arg(p + 1);
        page.items.push_back(line);
        // The copy keeps the font and text of the line above, but its kind makes the page variable
        // decide what is drawn: "Página 1 de 150" on the first page.
        report::DrawItem number = line;
        number.kind = report::DrawItem::Kind::PageText;
        number.variable = report::PageVariable::PageNofM;
        number.rect = QRectF(150, 280, 50, 5);
        page.items.push_back(number);
        document.addPage(page);
    }
    document.complete = true;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("longo.pdf"));

    report::writePdf(document, path);

    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray pdf = file.readAll();
    QString errors;
    const QStringList texts = pageTexts(pdf, &errors);
    EXPECT_EQ(errors, QString());
    const ToolRun check = qpdfCheck(pdf);
    EXPECT_EQ(check.exitCode, 0) << check.out.toStdString() << check.err.toStdString();
    // Stops the test here on a wrong count, because the loop below indexes the list once for each
    // page.
    ASSERT_EQ(texts.size(), pages);
    for (int p = 0; p < pages; ++p) {
        // The space after the number keeps page 1 from being satisfied by "Linha da página 15". It
        // is found because simplified() turns the break before the page number text into a single
        // space.
        EXPECT_TRUE(texts[p].contains(QStringLiteral("Linha da página %1 ").arg(p + 1))) << texts[p].toStdString();
        EXPECT_TRUE(texts[p].contains(QStringLiteral("Página %1 de %2").arg(p + 1).arg(pages))) << texts[p].toStdString();
    }
}

TEST(PdfJoinTest, FailedExportLeavesNoFileBehind)
{
    report::Document document;
    document.pageSize = QSizeF(210, 297);
    QTemporaryDir dir;
    // The temporary directory exists but its "falta" subfolder is not created, so the path has no
    // folder to be written into.
    const QString path = dir.filePath(QStringLiteral("falta/relatorio.pdf"));
    // The file rule refuses the missing folder before anything is written.
    EXPECT_THROW(report::writePdf(document, path), files::WriteError);
    EXPECT_FALSE(QFile::exists(path));
}

} // namespace
