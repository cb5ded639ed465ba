#pragma once

#include <QByteArray>
#include <QRawFont>

#include <memory>
#include <set>

namespace report {

// A font face cut down to the glyphs a document uses, for embedding in a
// PDF file. Glyph numbers stay as they are, so text written with the full
// font's glyph numbers shows with the subset. What every outline format
// shares (metrics, advances, the PostScript name) is read here from the
// font's common tables; the outlines are the subclasses' business.
class FontSubset {
public:
    enum class Outlines { TrueType, Cff };

    // The subset of `font` for its kind of outlines; not valid when the
    // font has neither kind or damaged tables.
    static std::unique_ptr<FontSubset> of(const QRawFont& font);

    virtual ~FontSubset() = default;

    virtual Outlines outlines() const = 0;
    virtual bool isValid() const = 0;
    int unitsPerEm() const { return unitsPerEm_; }
    int glyphCount() const { return glyphCount_; }
    // Advance of a glyph in font units.
    int advance(quint32 glyph) const;

    // What a PDF font descriptor states, in font units.
    struct Metrics {
        int xMin = 0, yMin = 0, xMax = 0, yMax = 0;
        int ascender = 0;
        int descender = 0;
        double italicAngle = 0;
        QByteArray postScriptName; // empty when the font names none
    };
    Metrics metrics() const;

    // The font program holding only `glyphs` (and glyph 0, the missing
    // glyph), as the PDF embeds it; empty when not valid.
    virtual QByteArray build(const std::set<quint32>& glyphs) const = 0;

protected:
    explicit FontSubset(const QRawFont& font);
    // The common tables are whole.
    bool commonTablesValid() const { return commonValid_; }

    QByteArray head_, hhea_, maxp_, hmtx_, post_, name_;
    int unitsPerEm_ = 1000;
    int glyphCount_ = 0;
    int metricCount_ = 0;

private:
    bool commonValid_ = false;
};

} // namespace report
