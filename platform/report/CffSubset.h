#pragma once

#include "FontSubset.h"

#include <vector>

namespace report {

// An OpenType font with CFF outlines cut down to the glyphs a document
// uses, as the bare CFF program a PDF embeds for a CIDFontType0 font.
// Unused glyphs keep their number with an empty outline; subroutines are
// kept whole, as any outline may call any of them. A CID-keyed font gets
// the identity charset, so that a glyph's number is its CID in the PDF as
// it is for a name-keyed font.
class CffSubset : public FontSubset {
public:
    // Reads the font's CFF table; isValid() is false for a font without
    // one, with several fonts in it or with damaged structures.
    explicit CffSubset(const QRawFont& font);

    Outlines outlines() const override { return Outlines::Cff; }
    bool isValid() const override { return valid_; }
    QByteArray build(const std::set<quint32>& glyphs) const override;

    // A DICT operator (12 x written as 1200 + x) with its operands as
    // they stand in the font.
    struct DictEntry {
        int op = 0;
        QByteArray operands;
        std::vector<qint64> numbers; // the integer operands (a real counts 0)
    };
    // A Private DICT with the local subroutines it refers to.
    struct Private {
        std::vector<DictEntry> dict;
        QByteArray subrs; // an INDEX, empty when none
    };

private:
    bool parse();

    QByteArray cff_;
    bool valid_ = false;
    bool cidKeyed_ = false;
    QByteArray header_, names_, strings_, globalSubrs_;
    std::vector<DictEntry> top_;
    QByteArray charset_;          // name-keyed: as in the font; empty: a predefined one
    QByteArray fdSelect_;         // CID-keyed
    std::vector<std::vector<DictEntry>> fontDicts_; // CID-keyed: the FDArray
    std::vector<Private> privates_; // one per font DICT, or the one of a name-keyed font
    std::vector<QByteArray> charStrings_;
};

} // namespace report
