#pragma once

#include "Document.h"
#include "FontSubset.h"

#include <QByteArray>
#include <QRawFont>
#include <QString>

#include <map>
#include <memory>
#include <mutex>
#include <vector>

namespace report {

class Document;

// The font faces a PDF file embeds, found by the threads that write its
// pages; a face is numbered once, by family and style, whatever the sizes
// it is used at.
class PdfFaces {
public:
    int faceOf(const QRawFont& font);
    int count() const;
    const FontSubset& face(int id) const;
    // A face that can be embedded and has `character`, styled as `like`:
    // for a character whose own fallback face cannot be embedded. Invalid
    // when no font of the machine has it.
    QRawFont substituteFor(char32_t character, const QFont& like);

private:
    struct Face {
        QString key;
        std::unique_ptr<FontSubset> subset;
    };
    mutable std::mutex mutex_;
    std::vector<Face> faces_;
    std::mutex substitutesMutex_;
    std::map<char32_t, QRawFont> substitutes_;
};

// Glyphs a page writer used, face by face, with the text each one stands
// for (what copying text out of the file gives).
using GlyphsUsed = std::vector<std::map<quint32, QString>>;

// Turns the display lists of pages into PDF content streams in points,
// text as text in embedded faces (glyph numbers as character codes). Each
// thread has its own: it keeps the texts it shaped, as report pages repeat
// the same few texts.
class PdfPageWriter {
public:
    // `pageHeight` in points: where the top of the page is.
    PdfPageWriter(const Document& document, double pageHeight, PdfFaces& faces);
    ~PdfPageWriter();

    // Valid until the next call.
    const QByteArray& content(int pageIndex);
    const GlyphsUsed& glyphsUsed() const { return used_; }

private:
    struct Shaped;
    class Stream;
    struct Font;
    const Shaped& shaped(int font, const QString& text);
    bool shapeInFont(Font& font, const QString& text, Shaped& shaped);
    Shaped shapeWithFallback(int font, const QString& text);
    void noteGlyph(int face, quint32 glyph, const QString& text);

    const Document& document_;
    double pageHeight_;
    PdfFaces& faces_;
    std::vector<Font> fonts_;
    GlyphsUsed used_;
    QByteArray content_;
    Page page_; // the page being written, read back from the document
    std::unique_ptr<Shaped> scratch_; // the last text shaped in its own font
};

} // namespace report
