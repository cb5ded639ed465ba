#include "FontSubset.h"

#include "CffSubset.h"
#include "FontBytes.h"
#include "TrueTypeSubset.h"

namespace report {

using namespace fontbytes;

namespace {
constexpr int kHeadUnitsPerEm = 18;
constexpr int kHheaMetricCount = 34;
constexpr int kMaxpGlyphCount = 4;
} // namespace

std::unique_ptr<FontSubset> FontSubset::of(const QRawFont& font)
{
    if (!font.fontTable("CFF ").isEmpty())
        return std::make_unique<CffSubset>(font);
    return std::make_unique<TrueTypeSubset>(font);
}

FontSubset::FontSubset(const QRawFont& font)
    : head_(font.fontTable("head")), hhea_(font.fontTable("hhea")), maxp_(font.fontTable("maxp")),
      hmtx_(font.fontTable("hmtx")), post_(font.fontTable("post")), name_(font.fontTable("name"))
{
    if (head_.size() < 54 || hhea_.size() < 36 || maxp_.size() < 6)
        return;
    unitsPerEm_ = u16(head_, kHeadUnitsPerEm);
    glyphCount_ = u16(maxp_, kMaxpGlyphCount);
    metricCount_ = u16(hhea_, kHheaMetricCount);
    commonValid_ = unitsPerEm_ > 0 && glyphCount_ > 0 && metricCount_ > 0
        && hmtx_.size() >= qsizetype(metricCount_) * 4;
}

int FontSubset::advance(quint32 glyph) const
{
    if (!commonValid_)
        return 0;
    const quint32 entry = std::min<quint32>(glyph, quint32(metricCount_ - 1));
    return u16(hmtx_, qsizetype(entry) * 4);
}

FontSubset::Metrics FontSubset::metrics() const
{
    Metrics m;
    m.xMin = qint16(u16(head_, 36));
    m.yMin = qint16(u16(head_, 38));
    m.xMax = qint16(u16(head_, 40));
    m.yMax = qint16(u16(head_, 42));
    m.ascender = qint16(u16(hhea_, 4));
    m.descender = qint16(u16(hhea_, 6));
    m.italicAngle = qint32(u32(post_, 4)) / 65536.0;
    // The PostScript name (name 6), as Macintosh Roman or Windows UTF-16.
    const quint16 count = u16(name_, 2);
    const qsizetype strings = u16(name_, 4);
    for (quint16 i = 0; i < count && m.postScriptName.isEmpty(); ++i) {
        const qsizetype record = 6 + qsizetype(i) * 12;
        const quint16 platform = u16(name_, record);
        const quint16 id = u16(name_, record + 6);
        const qsizetype length = u16(name_, record + 8);
        const qsizetype at = strings + u16(name_, record + 10);
        if (id != 6 || at + length > name_.size())
            continue;
        if (platform == 1)
            m.postScriptName = name_.mid(at, length);
        else if (platform == 3 || platform == 0)
            for (qsizetype c = at; c + 1 < at + length; c += 2)
                m.postScriptName += char(u16(name_, c) & 0x7f);
    }
    return m;
}

} // namespace report
