#pragma once

#include "FontSubset.h"

namespace report {

// A TrueType font cut down to the glyphs a document uses: unused glyphs are
// left empty; the parts of composite glyphs are kept too.
class TrueTypeSubset : public FontSubset {
public:
    // Reads the tables the subset needs; isValid() is false for fonts
    // without TrueType outlines (CFF) or with damaged tables.
    explicit TrueTypeSubset(const QRawFont& font);

    Outlines outlines() const override { return Outlines::TrueType; }
    bool isValid() const override { return valid_; }
    QByteArray build(const std::set<quint32>& glyphs) const override;

private:
    QByteArray glyphData(quint32 glyph) const;
    void addComponents(quint32 glyph, std::set<quint32>& glyphs, int depth) const;

    bool valid_ = false;
    QByteArray loca_, glyf_, cvt_, fpgm_, prep_;
    bool longLoca_ = false;
};

} // namespace report
