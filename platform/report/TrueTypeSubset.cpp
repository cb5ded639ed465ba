#include "TrueTypeSubset.h"

#include "FontBytes.h"

#include <map>

namespace report {
namespace {

using namespace fontbytes;


quint32 checksum(const QByteArray& data)
{
    quint32 sum = 0;
    for (qsizetype at = 0; at < data.size(); at += 4) {
        quint32 word = 0;
        for (int i = 0; i < 4; ++i)
            word = (word << 8) | quint8(at + i < data.size() ? data[at + i] : 0);
        sum += word;
    }
    return sum;
}

// Offsets into the tables the subset reads.
constexpr int kHeadChecksumAdjustment = 8;
constexpr int kHeadIndexToLocFormat = 50;
constexpr int kHheaMetricCount = 34;

// Composite glyph flags.
constexpr quint16 kArgsAreWords = 0x0001;
constexpr quint16 kHaveScale = 0x0008;
constexpr quint16 kMoreComponents = 0x0020;
constexpr quint16 kHaveXYScale = 0x0040;
constexpr quint16 kHaveTwoByTwo = 0x0080;

} // namespace

TrueTypeSubset::TrueTypeSubset(const QRawFont& font)
    : FontSubset(font), loca_(font.fontTable("loca")), glyf_(font.fontTable("glyf")), cvt_(font.fontTable("cvt ")),
      fpgm_(font.fontTable("fpgm")), prep_(font.fontTable("prep"))
{
    if (!commonTablesValid() || glyf_.isEmpty() || loca_.isEmpty())
        return;
    longLoca_ = u16(head_, kHeadIndexToLocFormat) == 1;
    const qsizetype locaNeeded = qsizetype(glyphCount_ + 1) * (longLoca_ ? 4 : 2);
    valid_ = loca_.size() >= locaNeeded;
}

QByteArray TrueTypeSubset::glyphData(quint32 glyph) const
{
    if (glyph >= quint32(glyphCount_))
        return QByteArray();
    const qsizetype begin = longLoca_ ? u32(loca_, glyph * 4) : qsizetype(u16(loca_, glyph * 2)) * 2;
    const qsizetype end = longLoca_ ? u32(loca_, (glyph + 1) * 4) : qsizetype(u16(loca_, (glyph + 1) * 2)) * 2;
    if (end <= begin || end > glyf_.size())
        return QByteArray();
    return glyf_.mid(begin, end - begin);
}

void TrueTypeSubset::addComponents(quint32 glyph, std::set<quint32>& glyphs, int depth) const
{
    const QByteArray data = glyphData(glyph);
    // A composite has a negative contour count; the nesting limit guards
    // against a font whose glyphs refer to each other in a ring.
    if (data.size() < 10 || qint16(u16(data, 0)) >= 0 || depth > 8)
        return;
    qsizetype at = 10;
    for (;;) {
        if (at + 4 > data.size())
            return;
        const quint16 flags = u16(data, at);
        const quint16 component = u16(data, at + 2);
        if (glyphs.insert(component).second)
            addComponents(component, glyphs, depth + 1);
        at += 4 + ((flags & kArgsAreWords) ? 4 : 2);
        if (flags & kHaveScale)
            at += 2;
        else if (flags & kHaveXYScale)
            at += 4;
        else if (flags & kHaveTwoByTwo)
            at += 8;
        if (!(flags & kMoreComponents))
            return;
    }
}

QByteArray TrueTypeSubset::build(const std::set<quint32>& used) const
{
    if (!valid_)
        return QByteArray();
    std::set<quint32> glyphs{0};
    for (quint32 glyph : used)
        if (glyph < quint32(glyphCount_) && glyphs.insert(glyph).second)
            addComponents(glyph, glyphs, 0);

    // Every glyph keeps its number: unused ones get no outline and no
    // advance, which costs a few bytes per glyph before compression.
    QByteArray glyf;
    QByteArray loca;
    QByteArray hmtx;
    for (quint32 glyph = 0; glyph < quint32(glyphCount_); ++glyph) {
        put32(loca, quint32(glyf.size()));
        if (glyphs.count(glyph)) {
            glyf += glyphData(glyph);
            while (glyf.size() % 4)
                glyf += '\0';
            const quint32 entry = std::min<quint32>(glyph, quint32(metricCount_ - 1));
            put16(hmtx, u16(hmtx_, qsizetype(entry) * 4));
            const qsizetype lsb = glyph < quint32(metricCount_) ? qsizetype(glyph) * 4 + 2
                                                               : qsizetype(metricCount_) * 4 + (glyph - metricCount_) * 2;
            put16(hmtx, u16(hmtx_, lsb));
        } else {
            put32(hmtx, 0);
        }
    }
    put32(loca, quint32(glyf.size()));

    QByteArray head = head_;
    set32(head, kHeadChecksumAdjustment, 0);
    set16(head, kHeadIndexToLocFormat, 1);
    QByteArray hhea = hhea_;
    set16(hhea, kHheaMetricCount, quint16(glyphCount_));

    std::map<QByteArray, QByteArray> tables{{"head", head}, {"hhea", hhea}, {"maxp", maxp_},
                                            {"loca", loca}, {"glyf", glyf}, {"hmtx", hmtx}};
    // Hinting programs, for renderers that hint.
    if (!cvt_.isEmpty())
        tables.emplace("cvt ", cvt_);
    if (!fpgm_.isEmpty())
        tables.emplace("fpgm", fpgm_);
    if (!prep_.isEmpty())
        tables.emplace("prep", prep_);

    const quint16 count = quint16(tables.size());
    quint16 power = 1;
    quint16 selector = 0;
    while (power * 2 <= count) {
        power *= 2;
        ++selector;
    }
    QByteArray font;
    put32(font, 0x00010000);
    put16(font, count);
    put16(font, quint16(power * 16));
    put16(font, selector);
    put16(font, quint16(count * 16 - power * 16));
    quint32 offset = 12 + 16 * count;
    for (const auto& [tag, data] : tables) {
        font += tag;
        put32(font, checksum(data));
        put32(font, offset);
        put32(font, quint32(data.size()));
        offset += quint32((data.size() + 3) / 4 * 4);
    }
    qsizetype headAt = 0;
    for (const auto& [tag, data] : tables) {
        if (tag == "head")
            headAt = font.size();
        font += data;
        while (font.size() % 4)
            font += '\0';
    }
    set32(font, headAt + kHeadChecksumAdjustment, 0xB1B0AFBA - checksum(font));
    return font;
}

} // namespace report
