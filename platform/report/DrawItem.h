#pragma once

#include <QColor>
#include <QRectF>
#include <QString>

namespace report {

// What a page-number item prints, resolved when the page is drawn.
enum class PageVariable : quint8 { PageNumber, PageCount, PageNofM };

// One drawing operation of a page, in millimetres from the paper's top left.
struct DrawItem {
    enum class Kind : quint8 { Text, PageText, Line, Rect, Image, CheckBox };

    Kind kind = Kind::Text;
    PageVariable variable = PageVariable::PageNumber; // PageText
    bool checked = false;                             // CheckBox
    bool outline = false;                             // Rect: draw its border
    bool shrinkToFit = false;                         // PageText: fitted to `rect` once the page count is known
    int font = -1;                                    // Text, PageText: index into Document::fonts
    int image = -1;                                   // Image: index into Document::images
    Qt::Alignment alignment = Qt::AlignLeft;
    float penPoints = 0;                              // Line, Rect border, CheckBox
    QRectF rect;                                      // Line: from top-left to bottom-right
    QColor color = Qt::black;                         // text, line or fill colour
    QString text;
};

} // namespace report
