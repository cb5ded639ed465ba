#pragma once

#include "Component.h"
#include "DecimalSum.h"
#include "ReportFont.h"

#include "platform/text/Masks.h"

#include <QImage>

namespace report {

// A component's mask kept parsed while its text stays the same: one column's
// mask renders every row of a report. The mask text itself stays a plain
// public member that code may change between printings.
template <class Mask>
class ParsedMask {
public:
    const Mask& of(const QString& text) const
    {
        if (mask_.text() != text)
            mask_ = Mask(text);
        return mask_;
    }

private:
    mutable Mask mask_; // a cache: rendering is const
};

class DataPipeline;
class Group;

// Text in a frame, top-aligned, horizontally as `alignment` says. With
// `autoSize` the frame takes the text's width, keeping its left edge for
// left- and centre-aligned text and its right edge for right-aligned text.
// With `clipToFrame` (and no autoSize) a text wider than its frame is cut
// to it, as the frame's edges would cut it: a right-aligned text loses its
// start, any other its end. With `shrinkToFit` (and no autoSize) a text
// wider than its frame prints whole in a smaller size of its font, the
// largest that fits, on the same baseline and with the same alignment: a
// column's amount never runs into its neighbour nor loses a digit.
class TextComponent : public Component {
public:
    using Component::Component;
    ReportFont font;
    Qt::Alignment alignment = Qt::AlignLeft;
    bool autoSize = false;
    bool clipToFrame = false;
    bool shrinkToFit = false;

protected:
    // `fitNow` false: a placeholder text, fitted (when shrinkToFit says so)
    // once its real text is known.
    void emitText(RenderContext& context, QString text, std::vector<DrawItem>& out, bool fitNow = true) const;
};

class Label : public TextComponent {
public:
    Label(const QRectF& frame, const QString& caption) : TextComponent(frame), caption(caption) {}
    QString caption;
    void render(RenderContext& context, std::vector<DrawItem>& out) const override;
};

// A field of the current row through a display mask; a null prints nothing.
class DBText : public TextComponent {
public:
    DBText(const QRectF& frame, const QString& field) : TextComponent(frame), field(field) {}
    QString field;
    QString mask;
    DataPipeline* pipeline = nullptr; // another pipeline than the report's
    void render(RenderContext& context, std::vector<DrawItem>& out) const override;

private:
    ParsedMask<ui::DisplayMask> parsedMask_;
};

// Multi-line text, from `text` or from a field: word-wrapped to the frame's
// width and stretching downwards as far as its lines need.
class Memo : public TextComponent {
public:
    explicit Memo(const QRectF& frame) : TextComponent(frame) {}
    QString text;
    QString field;            // when set, the text is the field's
    DataPipeline* pipeline = nullptr;
    bool wordWrap = true;
    bool stretch = true;
    void render(RenderContext& context, std::vector<DrawItem>& out) const override;
};

class Image : public Component {
public:
    using Component::Component;
    QImage picture;           // a null image prints nothing
    bool stretch = false;     // fill the frame, not keeping proportions
    bool center = false;      // unstretched picture centred in the frame
    void render(RenderContext& context, std::vector<DrawItem>& out) const override;
};

// A line along one edge of its frame.
class Line : public Component {
public:
    enum class Position { Top, Bottom, Left, Right };
    using Component::Component;
    Position position = Position::Top;
    double weightPoints = 0.75;
    QColor color = Qt::black;
    void render(RenderContext& context, std::vector<DrawItem>& out) const override;
};

// A rectangle, filled and/or outlined.
class Shape : public Component {
public:
    using Component::Component;
    QColor fill = Qt::white;
    bool outline = true;
    double outlinePoints = 0.75;
    void render(RenderContext& context, std::vector<DrawItem>& out) const override;
};

// The check-box add-on: a black box, ticked or not.
class TmyCheckBox : public Component {
public:
    using Component::Component;
    bool checked = false;     // set by code before printing
    void render(RenderContext& context, std::vector<DrawItem>& out) const override;

protected:
    void emitBox(std::vector<DrawItem>& out, bool isChecked) const;
};

// Ticked when its field reads "1".
class TmyDBCheckBox : public TmyCheckBox {
public:
    TmyDBCheckBox(const QRectF& frame, const QString& field) : TmyCheckBox(frame), field(field) {}
    QString field;
    DataPipeline* pipeline = nullptr;
    void render(RenderContext& context, std::vector<DrawItem>& out) const override;
};

// Page number, page count, "page n of m" (resolved when the page is drawn)
// and the print date-time (the moment generation started) through a mask.
class SystemVariable : public TextComponent {
public:
    enum class Kind { PageNumber, PageCount, PageNofM, PrintDateTime };
    SystemVariable(const QRectF& frame, Kind kind) : TextComponent(frame), kind(kind) {}
    Kind kind;
    QString mask = QStringLiteral("c");
    void render(RenderContext& context, std::vector<DrawItem>& out) const override;
};

// A sum or a count of a field over the detail rows its band covers: the whole
// report, or since `resetGroup` last opened. Nulls add and count nothing.
class DBCalc : public TextComponent {
public:
    enum class Kind { Sum, Count };
    DBCalc(const QRectF& frame, const QString& field, Kind kind = Kind::Sum)
        : TextComponent(frame), field(field), kind(kind) {}
    QString field;
    Kind kind;
    QString mask;
    const Group* resetGroup = nullptr;
    DataPipeline* pipeline = nullptr;

    void reset() { total_.reset(); }
    // Reads the field of the current row from its source and adds it.
    void accumulate(DataPipeline& reportPipeline);
    // The same in two steps, for a caller that reads a field once for every
    // total of it: whether a value is read at all (a count of rows reads
    // none), from where, and adding the value read.
    bool readsField() const { return !(kind == Kind::Count && field.isEmpty()); }
    DataPipeline& sourceOf(DataPipeline& reportPipeline) const { return pipeline ? *pipeline : reportPipeline; }
    void add(const QVariant& fieldValue);
    QString totalText() const { return total_.toDecimalText(); }
    void render(RenderContext& context, std::vector<DrawItem>& out) const override;

private:
    DecimalSum total_;
    ParsedMask<ui::NumberMask> parsedMask_;
};

} // namespace report
