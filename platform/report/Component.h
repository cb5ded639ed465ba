#pragma once

#include "Document.h"

#include <QRectF>
#include <QString>

#include <vector>

namespace ui {
struct FormatSettings;
}

namespace report {

class DataPipeline;
class TextLayout;

// What a component needs while its band is being printed.
struct RenderContext {
    Document& document;
    const TextLayout& layout;
    DataPipeline* pipeline; // the pipeline of the report (or child report) printing
    const ui::FormatSettings& format;
};

// A printable object of a band, placed in millimetres from the band's top
// left. Rendering appends display items in the band's coordinates.
class Component {
public:
    explicit Component(const QRectF& frame) : frame(frame) {}
    virtual ~Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    QString name;
    QRectF frame;
    bool visible = true;

    virtual void render(RenderContext& context, std::vector<DrawItem>& out) const = 0;
};

} // namespace report
