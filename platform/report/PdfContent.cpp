#include "PdfContent.h"

#include "Document.h"

#include <QFontDatabase>
#include <QGlyphRun>
#include <QHash>
#include <QPainterPath>
#include <QTextLayout>

#include <array>
#include <cmath>

namespace report {

int PdfFaces::faceOf(const QRawFont& font)
{
    const QString key = font.familyName() + QLatin1Char('\n') + font.styleName() + QLatin1Char('\n')
        + QString::number(font.weight()) + QLatin1Char('\n') + QString::number(int(font.style()));
    const std::lock_guard lock(mutex_);
    for (size_t i = 0; i < faces_.size(); ++i)
        if (faces_[i].key == key)
            return int(i);
    faces_.push_back({key, FontSubset::of(font)});
    return int(faces_.size() - 1);
}

int PdfFaces::count() const
{
    const std::lock_guard lock(mutex_);
    return int(faces_.size());
}

QRawFont PdfFaces::substituteFor(char32_t character, const QFont& like)
{
    const std::lock_guard lock(substitutesMutex_);
    const auto known = substitutes_.find(character);
    if (known != substitutes_.end())
        return known->second;
    QRawFont found;
    for (const QString& family : QFontDatabase::families()) {
        QFont candidate = like;
        candidate.setFamily(family);
        const QRawFont raw = QRawFont::fromFont(candidate);
        if (raw.isValid() && raw.supportsCharacter(character) && FontSubset::of(raw)->isValid()) {
            found = raw;
            break;
        }
    }
    substitutes_.emplace(character, found);
    return found;
}

// Threads may be adding faces: the subset itself never moves.
const FontSubset& PdfFaces::face(int id) const
{
    const std::lock_guard lock(mutex_);
    return *faces_[size_t(id)].subset;
}

namespace {

// Pages are drawn in the printer's dots (1200 per inch, from the top left),
// where text is measured and placed as the printer path places it, so that
// the file shows every glyph where a printed page does. The stream's own
// unit is a 64th of a dot, the grid Qt places text on (cutting off, not
// rounding): positions are whole numbers.
constexpr double kDotsPerInch = 1200;
constexpr double kDotsPerMm = kDotsPerInch / 25.4;
constexpr double kDotsPerPoint = kDotsPerInch / 72;
constexpr int kUnitsPerDot = 64;

qint64 units(double dots) { return qint64(dots * kUnitsPerDot); }

void appendInteger(QByteArray& out, qint64 value)
{
    char buffer[24];
    char* end = buffer + sizeof buffer;
    char* p = end;
    quint64 magnitude = value < 0 ? quint64(-value) : quint64(value);
    do {
        *--p = char('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude);
    if (value < 0)
        *--p = '-';
    out.append(p, end - p);
}

// At most three decimals, no trailing zeros.
void appendDecimal(QByteArray& out, double value)
{
    const qint64 thousandths = std::llround(value * 1000);
    appendInteger(out, thousandths / 1000);
    int rest = int(std::abs(thousandths % 1000));
    if (rest == 0)
        return;
    if (thousandths < 0 && thousandths / 1000 == 0)
        out.insert(out.size() - 1, '-');
    char digits[4] = {'.', char('0' + rest / 100), char('0' + rest / 10 % 10), char('0' + rest % 10)};
    int n = 4;
    while (digits[n - 1] == '0')
        --n;
    out.append(digits, n);
}

// A colour component as a fraction with three decimals.
void appendComponent(QByteArray& out, int component) { appendDecimal(out, component / 255.0); }

// A glyph number as two bytes of a PDF literal string.
void appendGlyph(QByteArray& out, quint32 glyph)
{
    for (const char byte : {char(glyph >> 8), char(glyph & 0xff)}) {
        if (byte == '(' || byte == ')' || byte == '\\')
            out += '\\';
        if (byte == '\r')
            out += "\\r"; // readers turn a bare CR into LF
        else
            out += byte;
    }
}

// A character's glyph in a report font, looked up once per writer.
struct Glyph {
    enum State : quint8 { Unknown, Present, Missing };
    State state = Unknown;
    quint32 index = 0;
    double advance = 0; // dots
};
using GlyphBlock = std::array<Glyph, 256>;

} // namespace

struct PdfPageWriter::Font {
    QFont font;
    QRawFont raw; // at its size in dots
    int face = -1;
    double dots = 0;   // size
    double ascent = 0; // dots
    bool underline = false;
    // By UTF-16 unit, in blocks of 256 made when first needed.
    std::array<std::unique_ptr<GlyphBlock>, 256> glyphs;
    // Texts with characters the font lacks, laid out with fallback fonts.
    QHash<QString, Shaped> fallbacks;
};

struct PdfPageWriter::Shaped {
    struct Run {
        int face = 0;
        QByteArray glyphs;    // a literal string
        double x = 0;         // from the text's start, dots
        QPainterPath outline; // instead of glyphs: a face the file cannot embed, in dots
    };
    std::vector<Run> runs; // the text's own font: one run
    double width = 0;      // dots
    double ascent = 0;     // dots
    double underlineOffset = 0;
    double underlineWidth = 0;
};

// The operators of one content stream, with the graphics state they leave
// so that nothing is set twice. Coordinates in dots from the top left.
class PdfPageWriter::Stream {
public:
    // Writes into `out`, emptied first; a writer keeps one buffer for all
    // its pages.
    Stream(QByteArray& out, double pageHeightPoints) : out_(out)
    {
        out_.resize(0);
        // Units of 1/76800 inch, y downwards.
        out_ += "0.0009375 0 0 -0.0009375 0 ";
        appendDecimal(out_, pageHeightPoints);
        out_ += " cm\n";
    }

    void finish() { endText(); }

    void text(const Shaped& shaped, double size, double left, double top, QRgb colour)
    {
        const qint64 y = units(top + shaped.ascent);
        beginText();
        setFill(colour);
        for (const Shaped::Run& run : shaped.runs) {
            if (!run.outline.isEmpty()) {
                outlines_.push_back({&run.outline, QPointF(left + run.x, top + shaped.ascent)});
                continue;
            }
            if (run.face != face_ || size != size_) {
                face_ = run.face;
                size_ = size;
                out_ += "/F";
                appendInteger(out_, run.face);
                out_ += ' ';
                appendDecimal(out_, size * kUnitsPerDot);
                out_ += " Tf\n";
            }
            // Moves from the last text's start; the text matrix turns y
            // upwards again, so that glyphs stand upright.
            const qint64 x = units(left + run.x);
            appendInteger(out_, x - lineX_);
            out_ += ' ';
            appendInteger(out_, lineY_ - y);
            out_ += " Td";
            out_ += run.glyphs;
            out_ += "Tj\n";
            lineX_ = x;
            lineY_ = y;
        }
        if (outlines_.empty())
            return;
        endText();
        for (const auto& [outline, origin] : outlines_)
            fill(*outline, origin);
        outlines_.clear();
    }

    void line(const QPointF& from, const QPointF& to, double width, QRgb colour)
    {
        endText();
        setStroke(colour, width, 0, 0);
        point(from);
        out_ += " m ";
        point(to);
        out_ += " l S\n";
    }

    // Stroked with bevelled corners, as a default pen draws them.
    void rect(const QRectF& r, std::optional<QRgb> fill, double outlineWidth)
    {
        endText();
        if (fill)
            setFill(*fill);
        if (outlineWidth > 0)
            setStroke(qRgb(0, 0, 0), outlineWidth, 2, 2);
        point(r.topLeft());
        out_ += ' ';
        appendInteger(out_, units(r.width()));
        out_ += ' ';
        appendInteger(out_, units(r.height()));
        out_ += fill ? (outlineWidth > 0 ? " re B\n" : " re f\n") : " re S\n";
    }

    // A tick: round caps and joins.
    void polyline(const std::vector<QPointF>& points, double width)
    {
        endText();
        setStroke(qRgb(0, 0, 0), width, 1, 1);
        for (size_t i = 0; i < points.size(); ++i) {
            point(points[i]);
            out_ += i == 0 ? " m " : " l ";
        }
        out_ += "S\n";
    }

    // The picture's unit square mapped onto `r`, upright.
    void image(int index, const QRectF& r)
    {
        endText();
        out_ += "q ";
        appendInteger(out_, units(r.width()));
        out_ += " 0 0 ";
        appendInteger(out_, -units(r.height()));
        out_ += ' ';
        appendInteger(out_, units(r.left()));
        out_ += ' ';
        appendInteger(out_, units(r.bottom()));
        out_ += " cm /Im";
        appendInteger(out_, index);
        out_ += " Do Q\n";
    }

private:
    // A path in dots from `origin`, filled in the fill colour.
    void fill(const QPainterPath& path, const QPointF& origin)
    {
        const auto at = [&](int i) {
            const QPainterPath::Element e = path.elementAt(i);
            point(QPointF(origin.x() + e.x, origin.y() + e.y));
        };
        for (int i = 0; i < path.elementCount(); ++i) {
            switch (path.elementAt(i).type) {
            case QPainterPath::MoveToElement:
                at(i);
                out_ += " m\n";
                break;
            case QPainterPath::LineToElement:
                at(i);
                out_ += " l\n";
                break;
            case QPainterPath::CurveToElement: // two control points, then the end
                if (i + 2 >= path.elementCount())
                    return;
                for (int k = 0; k < 3; ++k) {
                    at(i + k);
                    out_ += ' ';
                }
                out_ += "c\n";
                i += 2;
                break;
            case QPainterPath::CurveToDataElement:
                break;
            }
        }
        out_ += "f\n";
    }

    void beginText()
    {
        if (inText_)
            return;
        out_ += "BT 1 0 0 -1 0 0 Tm\n";
        inText_ = true;
        lineX_ = lineY_ = 0;
    }

    void endText()
    {
        if (!inText_)
            return;
        out_ += "ET\n";
        inText_ = false;
    }

    void point(const QPointF& p)
    {
        appendInteger(out_, units(p.x()));
        out_ += ' ';
        appendInteger(out_, units(p.y()));
    }

    void setFill(QRgb colour)
    {
        if (fill_ == colour)
            return;
        fill_ = colour;
        colourOperands(colour);
        out_ += " rg\n";
    }

    void setStroke(QRgb colour, double width, int cap, int join)
    {
        if (stroke_ != colour) {
            stroke_ = colour;
            colourOperands(colour);
            out_ += " RG\n";
        }
        const qint64 w = std::max<qint64>(1, units(width));
        if (w != lineWidth_) {
            lineWidth_ = w;
            appendInteger(out_, w);
            out_ += " w\n";
        }
        if (cap != cap_) {
            cap_ = cap;
            appendInteger(out_, cap);
            out_ += " J\n";
        }
        if (join != join_) {
            join_ = join;
            appendInteger(out_, join);
            out_ += " j\n";
        }
    }

    void colourOperands(QRgb colour)
    {
        appendComponent(out_, qRed(colour));
        out_ += ' ';
        appendComponent(out_, qGreen(colour));
        out_ += ' ';
        appendComponent(out_, qBlue(colour));
    }

    QByteArray& out_;
    std::vector<std::pair<const QPainterPath*, QPointF>> outlines_;
    bool inText_ = false;
    int face_ = -1;
    double size_ = 0;
    qint64 lineX_ = 0;
    qint64 lineY_ = 0;
    // The PDF initial state: black, width 1, butt caps, mitred joins.
    QRgb fill_ = qRgb(0, 0, 0);
    QRgb stroke_ = qRgb(0, 0, 0);
    qint64 lineWidth_ = 1;
    int cap_ = 0;
    int join_ = 0;
};

PdfPageWriter::PdfPageWriter(const Document& document, double pageHeight, PdfFaces& faces)
    : document_(document), pageHeight_(pageHeight), faces_(faces), scratch_(std::make_unique<Shaped>())
{
    for (const ReportFont& f : document.fonts) {
        Font font;
        font.font = f.toQFont();
        font.raw = QRawFont::fromFont(font.font);
        font.dots = f.pointSize * kDotsPerPoint;
        font.raw.setPixelSize(font.dots);
        font.underline = f.underline;
        font.ascent = font.raw.ascent();
        // A face the file cannot embed is drawn as the fallback path
        // draws such faces.
        if (font.raw.isValid()) {
            font.face = faces_.faceOf(font.raw);
            if (!faces_.face(font.face).isValid())
                font.face = -1;
        }
        fonts_.push_back(std::move(font));
    }
}

PdfPageWriter::~PdfPageWriter() = default;

void PdfPageWriter::noteGlyph(int face, quint32 glyph, const QString& text)
{
    if (used_.size() <= size_t(face))
        used_.resize(size_t(face) + 1);
    auto& glyphs = used_[size_t(face)];
    if (glyphs.find(glyph) == glyphs.end())
        glyphs.emplace(glyph, text);
}

const PdfPageWriter::Shaped& PdfPageWriter::shaped(int fontIndex, const QString& text)
{
    Font& font = fonts_[size_t(fontIndex)];
    if (font.face >= 0 && shapeInFont(font, text, *scratch_))
        return *scratch_;
    auto it = font.fallbacks.find(text);
    if (it == font.fallbacks.end())
        it = font.fallbacks.insert(text, shapeWithFallback(fontIndex, text));
    return *it;
}

// One glyph per character, straight from the font's character map; false
// when a character is not in the font (or is half of a surrogate pair).
bool PdfPageWriter::shapeInFont(Font& font, const QString& text, Shaped& shaped)
{
    shaped.runs.resize(1);
    Shaped::Run& run = shaped.runs.front();
    run.face = font.face;
    run.x = 0;
    run.glyphs.clear();
    run.glyphs += '(';
    double width = 0;
    for (const QChar c : text) {
        const char16_t unit = c.unicode();
        std::unique_ptr<GlyphBlock>& block = font.glyphs[unit >> 8];
        if (!block)
            block = std::make_unique<GlyphBlock>();
        Glyph& glyph = (*block)[unit & 0xff];
        if (glyph.state == Glyph::Unknown) {
            glyph.state = Glyph::Missing;
            quint32 index = 0;
            int count = 1;
            if (!c.isSurrogate() && font.raw.glyphIndexesForChars(&c, 1, &index, &count) && count == 1
                && (index != 0 || c.isSpace())) {
                QPointF advance;
                font.raw.advancesForGlyphIndexes(&index, &advance, 1);
                glyph = {Glyph::Present, index, advance.x()};
                noteGlyph(font.face, index, QString(c));
            }
        }
        if (glyph.state == Glyph::Missing)
            return false;
        appendGlyph(run.glyphs, glyph.index);
        width += glyph.advance;
    }
    run.glyphs += ')';
    shaped.width = width;
    shaped.ascent = font.ascent;
    shaped.underlineOffset = font.raw.underlinePosition();
    shaped.underlineWidth = font.raw.lineThickness();
    return true;
}

// Text the report's font cannot show whole: laid out as the screen lays it
// out, with glyphs of fallback fonts where the font has none.
PdfPageWriter::Shaped PdfPageWriter::shapeWithFallback(int fontIndex, const QString& text)
{
    const Font& font = fonts_[size_t(fontIndex)];
    QFont measured = font.font;
    measured.setPixelSize(std::max(1, int(std::lround(font.dots))));
    const double scale = font.dots / measured.pixelSize();
    QTextLayout layout(text, measured);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    layout.endLayout();
    Shaped shaped;
    if (!line.isValid())
        return shaped;
    shaped.width = line.naturalTextWidth() * scale;
    shaped.ascent = line.ascent() * scale;
    shaped.underlineOffset = font.raw.underlinePosition();
    shaped.underlineWidth = font.raw.lineThickness();

    // Which character each glyph stands for, for copying text out. A
    // character whose face cannot be embedded (a Type 1 font) is written
    // in a face that can, where the layout put it, or drawn when no face
    // of the machine has it.
    QTransform toDots;
    toDots.scale(scale, scale);
    for (int i = 0; i < text.size(); ++i) {
        const int length = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const QString character = text.mid(i, length);
        for (const QGlyphRun& run : layout.glyphRuns(i, length)) {
            const int face = faces_.faceOf(run.rawFont());
            const QList<quint32> glyphs = run.glyphIndexes();
            if (faces_.face(face).isValid()) {
                for (quint32 glyph : glyphs)
                    noteGlyph(face, glyph, character);
                continue;
            }
            if (glyphs.isEmpty())
                continue;
            const QList<QPointF> positions = run.positions();
            Shaped::Run piece;
            piece.x = positions[0].x() * scale;
            const QRawFont substitute = faces_.substituteFor(character.toUcs4().value(0), measured);
            quint32 glyph = 0;
            int count = 1;
            if (substitute.isValid() && substitute.glyphIndexesForChars(character.constData(), length, &glyph, &count)
                && count == 1 && glyph != 0) {
                piece.face = faces_.faceOf(substitute);
                piece.glyphs += '(';
                appendGlyph(piece.glyphs, glyph);
                piece.glyphs += ')';
                noteGlyph(piece.face, glyph, character);
                shaped.runs.push_back(std::move(piece));
                continue;
            }
            // Drawn, not written: still seen, though no longer text.
            for (int g = 0; g < glyphs.size(); ++g) {
                Shaped::Run outline;
                outline.x = positions[g].x() * scale;
                outline.outline = toDots.map(run.rawFont().pathForGlyph(glyphs[g]));
                if (!outline.outline.isEmpty())
                    shaped.runs.push_back(std::move(outline));
            }
        }
        i += length - 1;
    }
    for (const QGlyphRun& run : layout.glyphRuns()) {
        const QList<quint32> glyphs = run.glyphIndexes();
        const QList<QPointF> positions = run.positions();
        const int face = faces_.faceOf(run.rawFont());
        if (!faces_.face(face).isValid())
            continue; // written or drawn above
        // Each glyph placed where the layout put it; their fonts' own
        // advances may differ from the layout's.
        for (int g = 0; g < glyphs.size(); ++g) {
            Shaped::Run piece;
            piece.face = face;
            piece.x = positions[g].x() * scale;
            piece.glyphs += '(';
            appendGlyph(piece.glyphs, glyphs[g]);
            piece.glyphs += ')';
            shaped.runs.push_back(std::move(piece));
        }
    }
    return shaped;
}

const QByteArray& PdfPageWriter::content(int pageIndex)
{
    Stream stream(content_, pageHeight_);
    const auto dots = [](const QRectF& mm) {
        return QRectF(mm.x() * kDotsPerMm, mm.y() * kDotsPerMm, mm.width() * kDotsPerMm, mm.height() * kDotsPerMm);
    };
    // A pen is never thinner than one dot.
    const auto penWidth = [](float penPoints) { return std::max(1.0, penPoints * kDotsPerPoint); };

    document_.readPage(pageIndex, page_);
    for (const DrawItem& item : page_.items) {
        const QRectF rect = dots(item.rect);
        switch (item.kind) {
        case DrawItem::Kind::Text:
        case DrawItem::Kind::PageText: {
            if (item.font < 0 || size_t(item.font) >= fonts_.size())
                break;
            const QString text = item.kind == DrawItem::Kind::Text ? item.text
                                                                   : document_.pageText(item.variable, pageIndex);
            const Font& font = fonts_[size_t(item.font)];
            const Shaped& s = shaped(item.font, text);
            double left = rect.left();
            if (item.alignment & Qt::AlignRight)
                left = rect.right() - s.width;
            else if (item.alignment & Qt::AlignHCenter)
                left = rect.left() + (rect.width() - s.width) / 2;
            if (!s.runs.empty())
                stream.text(s, font.dots, left, rect.top(), item.color.rgb());
            if (font.underline && s.width > 0) {
                const double y = rect.top() + s.ascent + s.underlineOffset;
                stream.line(QPointF(left, y), QPointF(left + s.width, y), s.underlineWidth, item.color.rgb());
            }
            break;
        }
        case DrawItem::Kind::Line:
            stream.line(QPointF(item.rect.left() * kDotsPerMm, item.rect.top() * kDotsPerMm),
                        QPointF(item.rect.right() * kDotsPerMm, item.rect.bottom() * kDotsPerMm),
                        penWidth(item.penPoints), item.color.rgb());
            break;
        case DrawItem::Kind::Rect: {
            std::optional<QRgb> fill;
            if (item.color.alpha() > 0)
                fill = item.color.rgb();
            stream.rect(rect, fill, item.outline ? penWidth(item.penPoints) : 0);
            break;
        }
        case DrawItem::Kind::Image:
            if (item.image >= 0 && size_t(item.image) < document_.images.size())
                stream.image(item.image, rect);
            break;
        case DrawItem::Kind::CheckBox: {
            const double pen = penWidth(item.penPoints);
            stream.rect(rect, std::nullopt, pen);
            if (item.checked) {
                const double w = rect.width();
                const double h = rect.height();
                stream.polyline({QPointF(rect.left() + 0.2 * w, rect.top() + 0.5 * h),
                                 QPointF(rect.left() + 0.42 * w, rect.top() + 0.75 * h),
                                 QPointF(rect.left() + 0.8 * w, rect.top() + 0.25 * h)},
                                std::max(pen * 2, w * 0.12));
            }
            break;
        }
        }
    }
    stream.finish();
    return content_;
}

} // namespace report
