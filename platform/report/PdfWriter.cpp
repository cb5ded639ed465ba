#include "PdfWriter.h"

#include "Document.h"
#include "Error.h"
#include "PdfContent.h"

#include <QIODevice>
#include <QPageSize>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <exception>
#include <thread>
#include <utility>

#include <zlib.h>

namespace report {
namespace {

// The fastest zlib level: on report pages its streams come out about a
// fifth larger than at the default level, in three quarters of the time,
// and the file stays smaller than the usual report libraries' files.
constexpr int kCompressionLevel = 1;
constexpr int kPagesPerThreadAtLeast = 4;
constexpr int kThreadsAtMost = 8;
constexpr int kPagesPerBatchAndThread = 32;

// Deflates stream after stream with one zlib state and one output buffer:
// setting up a state for each page costs more than packing the page.
class Deflater {
public:
    Deflater()
    {
        if (deflateInit(&stream_, kCompressionLevel) != Z_OK)
            throw Error(QStringLiteral("Não foi possível compactar o arquivo PDF"));
    }
    ~Deflater() { deflateEnd(&stream_); }
    Deflater(const Deflater&) = delete;
    Deflater& operator=(const Deflater&) = delete;

    QByteArray deflate(const QByteArray& plain)
    {
        deflateReset(&stream_);
        buffer_.resize(deflateBound(&stream_, uLong(plain.size())));
        stream_.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(plain.constData()));
        stream_.avail_in = uInt(plain.size());
        stream_.next_out = reinterpret_cast<Bytef*>(buffer_.data());
        stream_.avail_out = uInt(buffer_.size());
        if (::deflate(&stream_, Z_FINISH) != Z_STREAM_END)
            throw Error(QStringLiteral("Não foi possível compactar o arquivo PDF"));
        return QByteArray(buffer_.data(), qsizetype(stream_.total_out));
    }

private:
    z_stream stream_{};
    std::vector<char> buffer_;
};

// At most three decimals, no trailing zeros.
QByteArray number(double value)
{
    QByteArray text = QByteArray::number(value, 'f', 3);
    while (text.endsWith('0'))
        text.chop(1);
    if (text.endsWith('.'))
        text.chop(1);
    return text == "-0" ? QByteArray("0") : text;
}

// The objects of the file as they are written, with the offsets the
// cross-reference table needs. The bytes go to the device as they add up:
// a report of many thousand pages is never held whole.
class PdfFile {
public:
    PdfFile(QIODevice& device, int reserved) : device_(device), offsets_(size_t(reserved) + 1, 0), next_(reserved + 1)
    {
        // The comment's high bytes tell transfer programs the file is binary.
        out_ += "%PDF-1.4\n%\xe2\xe3\xcf\xd3\n";
    }

    int reserve()
    {
        offsets_.push_back(0);
        return next_++;
    }

    void object(int number, const QByteArray& body)
    {
        begin(number);
        out_ += body;
        out_ += "\nendobj\n";
        flushSometimes();
    }

    // A compressed stream; `data` already deflated.
    void stream(int number, const QByteArray& dictionary, const QByteArray& data)
    {
        begin(number);
        out_ += "<<";
        out_ += dictionary;
        out_ += " /Filter /FlateDecode /Length ";
        out_ += QByteArray::number(data.size());
        out_ += ">>\nstream\n";
        out_ += data;
        out_ += "\nendstream\nendobj\n";
        flushSometimes();
    }

    void deflated(int number, const QByteArray& dictionary, const QByteArray& plain)
    {
        stream(number, dictionary, deflater_.deflate(plain));
    }

    void finish(int root, int info)
    {
        const qint64 table = offset();
        out_ += "xref\n0 " + QByteArray::number(qsizetype(offsets_.size())) + "\n0000000000 65535 f \n";
        for (size_t n = 1; n < offsets_.size(); ++n) {
            out_ += QByteArray::number(offsets_[n]).rightJustified(10, '0') + " 00000 n \n";
            flushSometimes();
        }
        out_ += "trailer\n<< /Size " + QByteArray::number(qsizetype(offsets_.size())) + " /Root "
            + QByteArray::number(root) + " 0 R /Info " + QByteArray::number(info) + " 0 R >>\nstartxref\n"
            + QByteArray::number(table) + "\n%%EOF\n";
        flush();
    }

private:
    // Writes in pieces of about this size.
    static constexpr qsizetype kFlushBytes = 1 << 20;

    qint64 offset() const { return written_ + out_.size(); }

    void begin(int number)
    {
        offsets_[size_t(number)] = offset();
        out_ += QByteArray::number(number) + " 0 obj\n";
    }

    void flushSometimes()
    {
        if (out_.size() >= kFlushBytes)
            flush();
    }

    void flush()
    {
        if (device_.write(out_) != out_.size())
            throw Error(QStringLiteral("Não foi possível gravar o arquivo PDF"));
        written_ += out_.size();
        out_.clear();
    }

    QIODevice& device_;
    QByteArray out_;
    qint64 written_ = 0;
    Deflater deflater_;
    std::vector<qint64> offsets_;
    int next_;
};

QByteArray pdfString(const QString& text)
{
    QByteArray out = "<FEFF";
    for (const QChar c : text)
        out += QByteArray::number(c.unicode(), 16).rightJustified(4, '0').toUpper();
    return out + '>';
}

QByteArray pdfName(const QByteArray& name)
{
    QByteArray out;
    for (const char c : name) {
        const auto u = quint8(c);
        if (u > 0x20 && u < 0x7f && !QByteArray("()<>[]{}/%#").contains(c))
            out += c;
        else
            out += '#' + QByteArray::number(u, 16).rightJustified(2, '0').toUpper();
    }
    return out;
}

// Six capital letters telling this subset of a face from other subsets.
QByteArray subsetTag(const QByteArray& name, const std::map<quint32, QString>& glyphs)
{
    size_t hash = qHash(name);
    for (const auto& entry : glyphs)
        hash = hash * 31 + entry.first;
    QByteArray tag(6, 'A');
    for (char& c : tag) {
        c = char('A' + hash % 26);
        hash /= 26;
    }
    return tag;
}

QByteArray toUnicodeMap(const std::map<quint32, QString>& glyphs)
{
    QByteArray map = "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
                     "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
                     "/CMapName /Adobe-Identity-UCS def\n/CMapType 2 def\n"
                     "1 begincodespacerange\n<0000> <FFFF>\nendcodespacerange\n";
    std::vector<std::pair<quint32, QString>> entries;
    for (const auto& entry : glyphs)
        if (!entry.second.isEmpty() && entry.first <= 0xffff)
            entries.push_back(entry);
    // At most 100 mappings to a block.
    for (size_t at = 0; at < entries.size(); at += 100) {
        const size_t end = std::min(entries.size(), at + 100);
        map += QByteArray::number(qsizetype(end - at)) + " beginbfchar\n";
        for (size_t i = at; i < end; ++i) {
            map += '<' + QByteArray::number(entries[i].first, 16).rightJustified(4, '0') + "> <";
            for (const QChar c : entries[i].second)
                map += QByteArray::number(c.unicode(), 16).rightJustified(4, '0');
            map += ">\n";
        }
        map += "endbfchar\n";
    }
    return map + "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n";
}

// A face as a composite font: glyph numbers are the character codes.
// Returns the number of its font dictionary.
int writeFace(PdfFile& file, const FontSubset& face, const std::map<quint32, QString>& glyphs)
{
    const FontSubset::Metrics m = face.metrics();
    const double toThousandths = 1000.0 / face.unitsPerEm();
    const auto units = [&](int value) { return QByteArray::number(std::lround(value * toThousandths)); };
    const QByteArray baseName = m.postScriptName.isEmpty() ? QByteArray("Font") : m.postScriptName;
    const QByteArray name = '/' + subsetTag(baseName, glyphs) + '+' + pdfName(baseName);

    std::set<quint32> used;
    for (const auto& entry : glyphs)
        used.insert(entry.first);
    // TrueType outlines as a TrueType font; CFF outlines as the bare CFF
    // program, whose glyphs a reader selects by their numbers.
    const bool cff = face.outlines() == FontSubset::Outlines::Cff;
    const int program = file.reserve();
    file.deflated(program, cff ? "/Subtype /CIDFontType0C" : "", face.build(used));

    const int descriptor = file.reserve();
    file.object(descriptor, "<< /Type /FontDescriptor /FontName " + name + " /Flags "
                                + QByteArray(m.italicAngle != 0 ? "68" : "4") + " /FontBBox [" + units(m.xMin) + ' '
                                + units(m.yMin) + ' ' + units(m.xMax) + ' ' + units(m.yMax) + "] /ItalicAngle "
                                + number(m.italicAngle) + " /Ascent " + units(m.ascender) + " /Descent "
                                + units(m.descender) + " /CapHeight " + units(m.ascender)
                                + " /StemV 80 " + (cff ? "/FontFile3 " : "/FontFile2 ") + QByteArray::number(program) + " 0 R >>");

    // Widths of runs of consecutive glyph numbers: "first [w w w]".
    QByteArray widths;
    for (auto it = used.begin(); it != used.end();) {
        quint32 previous = *it;
        widths += QByteArray::number(previous) + " [";
        for (; it != used.end() && *it <= previous + 1; previous = *it, ++it)
            widths += number(face.advance(*it) * toThousandths) + ' ';
        widths.chop(1);
        widths += "] ";
    }
    const int descendant = file.reserve();
    file.object(descendant, "<< /Type /Font /Subtype " + QByteArray(cff ? "/CIDFontType0" : "/CIDFontType2")
                                + " /BaseFont " + name
                                + " /CIDSystemInfo << /Registry (Adobe) /Ordering (Identity) /Supplement 0 >>"
                                  " /FontDescriptor " + QByteArray::number(descriptor) + " 0 R /DW 0 /W ["
                                + widths.trimmed() + ']' + QByteArray(cff ? "" : " /CIDToGIDMap /Identity") + " >>");
    const int unicode = file.reserve();
    file.deflated(unicode, "", toUnicodeMap(glyphs));
    const int font = file.reserve();
    file.object(font, "<< /Type /Font /Subtype /Type0 /BaseFont " + name + " /Encoding /Identity-H /DescendantFonts ["
                          + QByteArray::number(descendant) + " 0 R] /ToUnicode " + QByteArray::number(unicode) + " 0 R >>");
    return font;
}

// A picture as an image of RGB samples, its transparency as a soft mask.
int writeImage(PdfFile& file, const QImage& picture)
{
    const QImage rgb = picture.convertToFormat(QImage::Format_RGB888);
    QByteArray samples;
    samples.reserve(qsizetype(rgb.width()) * rgb.height() * 3);
    for (int y = 0; y < rgb.height(); ++y)
        samples.append(reinterpret_cast<const char*>(rgb.constScanLine(y)), qsizetype(rgb.width()) * 3);
    const QByteArray size = " /Width " + QByteArray::number(rgb.width()) + " /Height " + QByteArray::number(rgb.height())
        + " /BitsPerComponent 8 /Interpolate true";
    QByteArray mask;
    if (picture.hasAlphaChannel()) {
        const QImage alpha = picture.convertToFormat(QImage::Format_ARGB32);
        QByteArray levels;
        levels.reserve(qsizetype(alpha.width()) * alpha.height());
        for (int y = 0; y < alpha.height(); ++y) {
            const auto* line = reinterpret_cast<const QRgb*>(alpha.constScanLine(y));
            for (int x = 0; x < alpha.width(); ++x)
                levels += char(qAlpha(line[x]));
        }
        const int soft = file.reserve();
        file.deflated(soft, "/Type /XObject /Subtype /Image /ColorSpace /DeviceGray" + size, levels);
        mask = " /SMask " + QByteArray::number(soft) + " 0 R";
    }
    const int image = file.reserve();
    file.deflated(image, "/Type /XObject /Subtype /Image /ColorSpace /DeviceRGB" + size + mask, samples);
    return image;
}

QByteArray pdfDate(const QDateTime& at)
{
    const int offset = at.offsetFromUtc() / 60;
    QByteArray date = "(D:" + at.toString(QStringLiteral("yyyyMMddHHmmss")).toLatin1();
    date += offset == 0 ? QByteArray("Z") : QByteArray(offset > 0 ? "+" : "-");
    if (offset != 0)
        date += QByteArray::number(std::abs(offset) / 60).rightJustified(2, '0') + '\''
            + QByteArray::number(std::abs(offset) % 60).rightJustified(2, '0') + '\'';
    return date + ')';
}

// Content streams of every page, deflated, made by as many threads as the
// machine has cores a batch of pages at a time and handed to `write` in
// page order (so that only a batch of streams is held at once). Returns
// the glyphs the threads used, merged.
template <typename Write>
GlyphsUsed writePages(const Document& document, double pageHeight, PdfFaces& faces, Write&& write)
{
    const int pages = document.pageCount();
    const int threads = std::clamp(std::min(QThread::idealThreadCount(), pages / kPagesPerThreadAtLeast), 1,
                                   kThreadsAtMost);
    // The first writer is made here, so the report's own fonts are numbered
    // in their order whatever the threads meet first.
    std::vector<std::unique_ptr<PdfPageWriter>> writers;
    for (int t = 0; t < threads; ++t)
        writers.push_back(std::make_unique<PdfPageWriter>(document, pageHeight, faces));
    std::vector<Deflater> deflaters(static_cast<size_t>(threads));
    const int batch = threads * kPagesPerBatchAndThread;
    std::vector<QByteArray> streams(size_t(std::min(batch, pages)));
    for (int from = 0; from < pages; from += batch) {
        const int to = std::min(pages, from + batch);
        std::vector<std::exception_ptr> errors(static_cast<size_t>(threads));
        std::atomic<int> next{from};
        const auto work = [&](int t) {
            try {
                for (int page = next++; page < to; page = next++)
                    streams[size_t(page - from)] = deflaters[size_t(t)].deflate(writers[size_t(t)]->content(page));
            } catch (...) {
                errors[size_t(t)] = std::current_exception();
            }
        };
        {
            std::vector<std::jthread> others;
            for (int t = 1; t < threads && from + t * kPagesPerThreadAtLeast < to; ++t)
                others.emplace_back(work, t);
            work(0);
        }
        for (const std::exception_ptr& error : errors)
            if (error)
                std::rethrow_exception(error);
        for (int page = from; page < to; ++page)
            write(std::exchange(streams[size_t(page - from)], QByteArray()));
    }

    GlyphsUsed glyphs(size_t(faces.count()));
    for (const auto& writer : writers)
        for (size_t face = 0; face < writer->glyphsUsed().size(); ++face)
            for (const auto& [glyph, text] : writer->glyphsUsed()[face])
                glyphs[face].emplace(glyph, text);
    return glyphs;
}

// The paper in whole points, as the printer sizes its pages: a page drawn
// on either lies at the same place.
QSize paperPoints(const QSizeF& mm)
{
    const bool landscape = mm.width() > mm.height();
    const QSize portrait =
        QPageSize(landscape ? mm.transposed() : mm, QPageSize::Millimeter, QString(), QPageSize::ExactMatch).sizePoints();
    return landscape ? portrait.transposed() : portrait;
}

} // namespace

void writePdfFile(const Document& document, QIODevice& device, const QDateTime& created)
{
    const QSize paper = paperPoints(document.pageSize);
    PdfFaces faces;

    enum : int { kCatalog = 1, kPageTree, kInfo, kResources, kReserved = kResources };
    PdfFile file(device, kReserved);
    file.object(kCatalog, "<< /Type /Catalog /Pages " + QByteArray::number(int(kPageTree)) + " 0 R >>");
    file.object(kInfo, "<< /Creator " + pdfString(QStringLiteral("VELTA")) + " /Producer "
                           + pdfString(QStringLiteral("VELTA")) + " /CreationDate " + pdfDate(created) + " >>");

    const QByteArray mediaBox =
        "[0 0 " + QByteArray::number(paper.width()) + ' ' + QByteArray::number(paper.height()) + ']';
    QByteArray kids;
    qsizetype pageCount = 0;
    const auto writePage = [&](const QByteArray& stream) {
        const int content = file.reserve();
        file.stream(content, QByteArray(), stream);
        const int page = file.reserve();
        file.object(page, "<< /Type /Page /Parent " + QByteArray::number(int(kPageTree)) + " 0 R /MediaBox " + mediaBox
                              + " /Resources " + QByteArray::number(int(kResources)) + " 0 R /Contents "
                              + QByteArray::number(content) + " 0 R >>");
        kids += QByteArray::number(page) + " 0 R ";
        ++pageCount;
    };
    const GlyphsUsed glyphs = writePages(document, paper.height(), faces, writePage);
    // A file needs a page: a document without any gets a blank one.
    if (pageCount == 0)
        writePage(Deflater().deflate(QByteArray()));
    file.object(kPageTree, "<< /Type /Pages /Kids [" + kids.trimmed() + "] /Count "
                               + QByteArray::number(pageCount) + " >>");

    QByteArray fonts;
    for (int face = 0; face < faces.count(); ++face)
        if (!glyphs[size_t(face)].empty() && faces.face(face).isValid())
            fonts += "/F" + QByteArray::number(face) + ' '
                + QByteArray::number(writeFace(file, faces.face(face), glyphs[size_t(face)])) + " 0 R ";
    QByteArray images;
    for (size_t i = 0; i < document.images.size(); ++i)
        images += "/Im" + QByteArray::number(qsizetype(i)) + ' '
            + QByteArray::number(writeImage(file, document.images[i])) + " 0 R ";
    file.object(kResources, "<< /ProcSet [/PDF /Text /ImageC] /Font << " + fonts + ">> /XObject << " + images + ">> >>");

    file.finish(kCatalog, kInfo);
}

} // namespace report
