#pragma once

#include <QByteArray>
#include <QRawFont>

#include <set>

namespace report {

// A TrueType font cut down to the glyphs a document uses, for embedding.
// Glyph numbers stay as they are (unused glyphs are left empty), so text
// written with the full font's glyph numbers shows with the subset; the
// parts of composite glyphs are kept too.
class TrueTypeSubset {
public:
    // Reads the tables the subset needs; isValid() is false for fonts
    // without TrueType outlines (CFF) or with damaged tables.
    explicit TrueTypeSubset(const QRawFont& font);

    bool isValid() const { return valid_; }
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

    // The font file holding only `glyphs` (and glyph 0, the missing glyph).
    QByteArray build(const std::set<quint32>& glyphs) const;

private:
    QByteArray glyphData(quint32 glyph) const;
    void addComponents(quint32 glyph, std::set<quint32>& glyphs, int depth) const;

    bool valid_ = false;
    int unitsPerEm_ = 1000;
    int glyphCount_ = 0;
    int metricCount_ = 0;
    QByteArray head_, hhea_, maxp_, loca_, glyf_, hmtx_, cvt_, fpgm_, prep_, post_, name_;
    bool longLoca_ = false;
};

} // namespace report
