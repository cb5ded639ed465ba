#pragma once

// The pieces both payables layouts are made of, described as plain tables
// (positions in millimetres from the band's top left) and the few builders
// that turn such tables into components. Each layout's own file lists its
// objects with these types, one row per object.

#include "platform/report/Band.h"
#include "platform/report/ReportFont.h"

#include <QRectF>

#include <array>
#include <span>

namespace report {
class ChildReport;
class Component;
class Group;
class Label;
class Report;
class SubReport;
class TmyCheckBox;
} // namespace report

namespace payables::layout {

struct Font {
    double size;
    bool bold = false;
    bool italic = false;
    const char* family = "Arial";
};

// The fonts both layouts print with.
inline constexpr Font k14Bold{14, true};
inline constexpr Font k7BoldItalic{7, true, true};
inline constexpr Font k7Italic{7, false, true};
inline constexpr Font k6Italic{6, false, true};
inline constexpr Font k7{7};
inline constexpr Font k6{6};
inline constexpr Font k7SansItalic{7, false, true, "MS Sans Serif"};

report::ReportFont reportFont(const Font& font);

enum class Align { Left, Right };

// A caption or a caption the run replaces (`caption` is then the design one).
struct Text {
    const char* name;
    const char* caption;
    Font font;
    double left, top, width;
    Align align = Align::Left;
};

struct Box {
    const char* name;
    double left, top;
};

// A detail column with its caption in the page header.
struct Column {
    const char* caption;
    double captionLeft, captionWidth;
    const char* field;
    const char* mask;
    Align align;
    double left, width;
    bool checkBox = false;      // RETORNO, shown as a bound check box
    double captionTop = 0;      // 0: the header's caption row
};

// The header objects both layouts have, at each layout's own places.
struct PageHeader {
    double height;
    const char* logoName;
    double logoLeft, logoTop;
    const char* topLine;
    double topLineTop;
    std::span<const Text> texts;        // labels, in the order of the header table
    Box imprimeObs;                     // observations box
    const char* originSuffix;           // "" or "1": names of the origin boxes
    const char* approvalFrame;
    QRectF approvalFrameRect;
    double approvalCaptionLeft;         // the frame's caption, on its top edge
    Box aprovados;
    Box naoAprovados;
    const char* settlementLine;
    double settlementLineLeft, settlementLineTop, settlementLineLength;
    double captionTop;
    const char* bottomLine;
    double bottomLineTop;
};

// The page footer (8 pt): line on top, company, user, print moment, page n of m.
struct PageFooter {
    double height;
    double companyLeft;
    const char* userName;
    double userLeft;
    double printedCaptionLeft;
    double printedLeft;
    double pageLeft;
};

// Where the index quotation sub-report and its objects sit in a summary band.
struct QuotationTable {
    const char* subReportName;
    double top;
    double captionLeft;   // "Cotação Índices -"
    double dateLeft;      // the quotation date
};

// What a totals row says at its left and how it prints.
struct TotalsRow {
    const char* caption;
    Font captionFont;
    double captionLeft;
    bool summary;         // bold totals (the updated amount excepted), bold "Quantidade"
};

inline constexpr double kTextTop = 0.27;            // text in group headers
inline constexpr double kTotalsTop = 0.40;          // totals under their line
inline constexpr QColor kGroupShade{226, 226, 226};

// Adds the page header described by `design` to `report` over `columns`.
void addPageHeader(report::Report& report, const PageHeader& design, std::span<const Column> columns,
                   double fullWidth);
void addDetail(report::Band& detail, std::span<const Column> columns);
// The totals of a group footer or of the summary (the catalogue's, in its
// order), the count at its own place and each other total ending at the
// right edge of its column; `group` restarts them (none: the whole report).
void addTotals(report::Band& band, const TotalsRow& row, std::span<const Column> columns,
               const report::Group* group, double fullWidth);
// A grey full-width strip for a group header.
void addShade(report::Band& band, double fullWidth);
// The observation line of a title's footer.
void addObservation(report::Band& footer);
report::SubReport& addQuotationTable(report::Band& summary, const QuotationTable& design, double fullWidth);
void addPageFooter(report::Report& report, const PageFooter& design, double fullWidth);

// The text component of a row, owned by `band`.
report::Label& addText(report::Band& band, const Text& text);

// The component named `name` in any band of `report` (page header and
// footer, groups, detail, summary); null when none is so named.
report::Component* findComponent(const report::Report& report, const QString& name);

} // namespace payables::layout
