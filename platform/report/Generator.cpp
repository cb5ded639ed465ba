#include "Generator.h"

#include "Components.h"
#include "DataPipeline.h"
#include "Report.h"

#include "platform/text/FormatSettings.h"

#include <QDateTime>

#include <algorithm>
#include <limits>

namespace report {
namespace {

constexpr double kEpsilon = 1e-6;
// The lower limit of a render that takes a band down to its end.
constexpr double kToBandEnd = std::numeric_limits<double>::infinity();

// A band's events around its printing, in the order the layouts rely on:
// before-print (which may hide the band for this printing), then, only for
// a band still visible, the printing itself and after-print.
template <typename Print>
void withBandEvents(Band& band, Print&& print)
{
    if (band.beforePrint)
        band.beforePrint(band);
    if (!band.visible)
        return;
    print();
    if (band.afterPrint)
        band.afterPrint(band);
}

bool sameValue(const QVariant& a, const QVariant& b)
{
    const bool aNull = !a.isValid() || a.isNull();
    const bool bNull = !b.isValid() || b.isNull();
    if (aNull || bNull)
        return aNull == bNull;
    return a == b;
}

double bottomOf(const std::vector<DrawItem>& items)
{
    double bottom = 0;
    for (const DrawItem& item : items)
        bottom = std::max(bottom, item.rect.bottom());
    return bottom;
}

SubReport* visibleSubReport(const Band& band)
{
    for (const auto& component : band.components())
        if (auto* sub = dynamic_cast<SubReport*>(component.get()); sub && sub->visible)
            return sub;
    return nullptr;
}

// Feeds the totals of one report body on every detail row. A column is
// often summed at each group level and for the whole report; its field is
// read once per row for all of them. A total whose field or source was
// changed since the walk began reads on its own.
class TotalsFeed {
public:
    TotalsFeed(const std::vector<DBCalc*>& calcs, DataPipeline& reportPipeline)
        : reportPipeline_(reportPipeline)
    {
        for (DBCalc* calc : calcs) {
            if (!calc->readsField()) {
                own_.push_back(calc);
                continue;
            }
            DataPipeline* source = &calc->sourceOf(reportPipeline);
            auto read = std::find_if(reads_.begin(), reads_.end(), [&](const Read& r) {
                return r.source == source && r.field == calc->field;
            });
            if (read == reads_.end())
                read = reads_.insert(reads_.end(), Read{source, calc->field, {}});
            read->calcs.push_back(calc);
        }
    }

    void accumulate()
    {
        for (DBCalc* calc : own_)
            calc->accumulate(reportPipeline_);
        for (const Read& read : reads_) {
            QVariant value;
            bool valueRead = false;
            for (DBCalc* calc : read.calcs) {
                if (!stillReads(*calc, read)) {
                    calc->accumulate(reportPipeline_);
                    continue;
                }
                if (!valueRead) {
                    value = read.source->value(read.field);
                    valueRead = true;
                }
                calc->add(value);
            }
        }
    }

private:
    struct Read {
        DataPipeline* source;
        QString field;
        std::vector<DBCalc*> calcs;
    };

    bool stillReads(const DBCalc& calc, const Read& read) const
    {
        return calc.readsField() && &calc.sourceOf(reportPipeline_) == read.source && calc.field == read.field;
    }

    DataPipeline& reportPipeline_;
    std::vector<DBCalc*> own_; // counts of rows: nothing to read
    std::vector<Read> reads_;
};

} // namespace

Generator::Generator(Report& report, Document& document, GenerationControl* control)
    : report_(report), document_(document), control_(control) {}

bool Generator::cancelled() const
{
    return control_ && control_->cancelRequested;
}

void Generator::run()
{
    document_.pageSize = report_.page.pageSize();
    const QDateTime now = QDateTime::currentDateTime();
    document_.printedAt = QDateTime(now.date(), now.time(), Qt::UTC); // wall clock, read cheaply per page
    if (report_.beforePrint)
        report_.beforePrint(report_);
    startPage();
    walk(report_, 0);
    flushKept();
    finishPage();
    document_.cancelled = cancelled();
    document_.complete = true;
    fitPageTexts();
}

// Page numbers that shrink to their frames, now that their texts are known.
void Generator::fitPageTexts()
{
    for (int p = 0; p < document_.pageCount(); ++p) {
        for (DrawItem& item : document_.pageTexts(p)) {
            if (!item.shrinkToFit)
                continue;
            const ReportFont font = document_.fonts[size_t(item.font)];
            const ReportFont fitted = layout_.fittingFont(font, document_.pageText(item.variable, p), item.rect.width());
            if (fitted == font)
                continue;
            item.font = document_.fontIndex(fitted);
            item.rect.translate(0, layout_.ascentMm(font) - layout_.ascentMm(fitted));
        }
    }
}

std::vector<DBCalc*> Generator::calcsOf(ReportBody& body) const
{
    std::vector<Band*> bands{body.titleBand(), body.detailBand(), body.summaryBand()};
    for (const auto& group : body.groups()) {
        bands.push_back(&group->header);
        bands.push_back(&group->footer);
    }
    std::vector<DBCalc*> calcs;
    for (Band* band : bands) {
        if (!band)
            continue;
        for (const auto& component : band->components())
            if (auto* calc = dynamic_cast<DBCalc*>(component.get()))
                calcs.push_back(calc);
    }
    return calcs;
}

void Generator::walk(ReportBody& body, double x)
{
    DataPipeline* pipeline = body.pipeline;
    const auto calcs = calcsOf(body);
    for (DBCalc* calc : calcs)
        calc->reset();
    const auto& groups = body.groups();
    std::vector<QVariant> groupValues(groups.size());

    if (&body != &report_) {
        // A sub-report without rows prints nothing, not even its title.
        if (!pipeline)
            return;
        pipeline->first();
        if (pipeline->eof())
            return;
    }

    if (Band* title = body.titleBand())
        printBand(*title, pipeline, x);

    auto openGroups = [&](size_t from) {
        for (size_t i = from; i < groups.size(); ++i) {
            Group& group = *groups[i];
            groupValues[i] = pipeline->value(group.breakField);
            for (DBCalc* calc : calcs)
                if (calc->resetGroup == &group)
                    calc->reset();
            if (group.keepTogether)
                beginKeep();
            printBand(group.header, pipeline, x);
        }
    };
    auto closeGroups = [&](size_t downTo) {
        for (size_t i = groups.size(); i-- > downTo;) {
            printBand(groups[i]->footer, pipeline, x);
            if (groups[i]->keepTogether)
                endKeep();
        }
    };

    if (pipeline) {
        TotalsFeed totals(calcs, *pipeline);
        pipeline->first();
        if (!pipeline->eof()) {
            openGroups(0);
            while (!cancelled()) {
                totals.accumulate();
                if (Band* detail = body.detailBand())
                    printBand(*detail, pipeline, x);

                const int mark = pipeline->position();
                pipeline->next();
                const bool atEnd = pipeline->eof();
                size_t level = 0;
                if (!atEnd) {
                    while (level < groups.size()
                           && sameValue(groupValues[level], pipeline->value(groups[level]->breakField)))
                        ++level;
                    if (level == groups.size())
                        continue; // same groups: next detail
                }
                pipeline->moveTo(mark); // footers print on the group's last row
                closeGroups(level);
                if (atEnd)
                    break;
                pipeline->next();
                openGroups(level);
            }
        }
    }
    if (cancelled())
        return;
    if (Band* summary = body.summaryBand())
        printBand(*summary, pipeline, x);
}

void Generator::printBand(Band& band, DataPipeline* pipeline, double x)
{
    if (cancelled())
        return;
    withBandEvents(band, [&] {
        const double left = report_.page.margins.left() + x;
        if (SubReport* sub = visibleSubReport(band)) {
            // The band's part above the sub-report, the sub-report's own
            // bands, then the band's part below it.
            const double subTop = sub->frame.top();
            const double subBottom = sub->frame.bottom();
            place(render(band, pipeline, left, 0, subTop, subTop));
            walk(sub->child(), x + sub->frame.left());
            place(render(band, pipeline, left, subBottom, kToBandEnd, std::max(0.0, band.height - subBottom)));
        } else {
            place(render(band, pipeline, left, 0, kToBandEnd, band.height));
        }
    });
}

Generator::Output Generator::render(Band& band, DataPipeline* pipeline, double x, double fromY,
                                    double toY, double designHeight)
{
    RenderContext context{document_, layout_, pipeline, ui::FormatSettings::process()};
    Output out;
    out.x = x;
    if (!spareItems_.empty()) {
        out.items = std::move(spareItems_.back());
        spareItems_.pop_back();
    }
    out.items.reserve(band.components().size()); // most components draw one item
    for (const auto& component : band.components()) {
        const double top = component->frame.top();
        if (!component->visible || top < fromY - kEpsilon || top >= toY - kEpsilon)
            continue;
        const auto first = out.items.size();
        component->render(context, out.items);
        for (auto i = first; i < out.items.size(); ++i)
            out.items[i].rect.translate(0, -fromY);
    }
    out.height = designHeight;
    out.kind = band.kind();
    if (band.stretch)
        out.height = std::max(out.height, bottomOf(out.items));
    return out;
}

void Generator::place(Output&& output)
{
    if (output.height <= kEpsilon && output.items.empty()) {
        recycle(output);
        return;
    }
    if (keepDepth_ > 0)
        kept_.push_back(std::move(output));
    else
        placeNow(std::move(output));
}

void Generator::placeNow(Output output)
{
    if (y_ + output.height > bodyBottom_ + kEpsilon && y_ > bodyTop_ + kEpsilon
        && !(output.kind == BandKind::GroupFooter && carryTailToNextPage(output.height))) {
        finishPage();
        startPage();
    }
    const size_t firstItem = page_.items.size();
    const double top = y_;
    const BandKind kind = output.kind;
    bool split = false;
    // A band taller than a whole page continues on the next pages, cut
    // above the first item that would cross the page's end.
    while (y_ + output.height > bodyBottom_ + kEpsilon) {
        double cut = bodyBottom_ - y_;
        for (const DrawItem& item : output.items)
            if (item.rect.top() < cut && item.rect.bottom() > cut + kEpsilon && item.rect.top() > kEpsilon)
                cut = std::min(cut, item.rect.top());
        if (cut <= kEpsilon)
            cut = bodyBottom_ - y_;
        Output rest;
        rest.x = output.x;
        Output here;
        here.x = output.x;
        for (DrawItem& item : output.items) {
            if (item.rect.top() < cut - kEpsilon) {
                here.items.push_back(std::move(item));
            } else {
                item.rect.translate(0, -cut);
                rest.items.push_back(std::move(item));
            }
        }
        put(here, 0);
        rest.height = output.height - cut;
        output = std::move(rest);
        finishPage();
        startPage();
        split = true;
    }
    const double height = output.height;
    put(output, 0);
    if (split)
        tail_.open = false;
    else
        noteTail(kind, firstItem, top);
    y_ += height;
}

void Generator::noteTail(BandKind kind, size_t firstItem, double top)
{
    if (kind == BandKind::Detail)
        tail_ = {true, firstItem, top};
    else if (kind != BandKind::GroupFooter)
        tail_.open = false;
}

// Moves the page's last detail and the footers after it to a new page, for
// the footer that does not fit below them; false (nothing moved) when they
// begin the page already or would not fit a page with the footer.
bool Generator::carryTailToNextPage(double footerHeight)
{
    if (!tail_.open || tail_.top <= bodyTop_ + kEpsilon)
        return false;
    const double height = y_ - tail_.top;
    if (height + footerHeight > bodyBottom_ - freshPageTop_ + kEpsilon)
        return false;
    std::vector<DrawItem>& items = page_.items;
    const auto first = items.begin() + std::ptrdiff_t(tail_.firstItem);
    std::vector<DrawItem> carried(std::make_move_iterator(first), std::make_move_iterator(items.end()));
    items.erase(first, items.end());
    const double shift = -tail_.top;
    finishPage();
    startPage();
    Output moved;
    moved.items = std::move(carried);
    tail_ = {true, page_.items.size(), y_};
    put(moved, shift);
    y_ += height;
    return true;
}

void Generator::put(Output& output, double shiftY)
{
    for (DrawItem& item : output.items) {
        item.rect.translate(output.x, y_ + shiftY);
        page_.items.push_back(std::move(item));
    }
    recycle(output);
}

void Generator::recycle(Output& output)
{
    output.items.clear();
    spareItems_.push_back(std::move(output.items));
}

void Generator::endKeep()
{
    if (--keepDepth_ == 0)
        flushKept();
}

void Generator::flushKept()
{
    keepDepth_ = 0;
    if (kept_.empty())
        return;
    double total = 0;
    for (const Output& output : kept_)
        total += output.height;
    const bool fitsHere = y_ + total <= bodyBottom_ + kEpsilon;
    const bool fitsAPage = total <= bodyBottom_ - freshPageTop_ + kEpsilon;
    if (!fitsHere && fitsAPage && y_ > bodyTop_ + kEpsilon) {
        finishPage();
        startPage();
    }
    auto kept = std::move(kept_);
    kept_.clear();
    for (Output& output : kept)
        placeNow(std::move(output));
}

void Generator::startPage()
{
    // The page's buffer keeps the room the fullest page so far needed: pages
    // of a report look alike, so a page seldom grows (and moves its items)
    // while filling.
    page_.items.clear();
    pageOpen_ = true;
    const PageSetup& setup = report_.page;
    // The footer's room is kept now, before the page's first band is placed,
    // while the footer's before-print runs only when the page is finished
    // (so that it sees the whole page): the room follows the footer's
    // visibility as the previous page's events left it.
    const Band* footer = report_.pageFooterBand();
    const double footerHeight = footer && footer->visible ? footer->height : 0.0;
    y_ = setup.margins.top();
    bodyBottom_ = setup.pageSize().height() - setup.margins.bottom() - footerHeight;
    bodyTop_ = y_;
    if (Band* header = report_.pageHeaderBand()) {
        withBandEvents(*header, [&] {
            Output out = render(*header, report_.pipeline, setup.margins.left(), 0, kToBandEnd, header->height);
            const double height = out.height;
            put(out, 0);
            y_ += height;
        });
    }
    bodyTop_ = y_;
    freshPageTop_ = y_;
    tail_.open = false;
}

void Generator::finishPage()
{
    if (!pageOpen_)
        return;
    pageOpen_ = false;
    const PageSetup& setup = report_.page;
    if (Band* footer = report_.pageFooterBand()) {
        withBandEvents(*footer, [&] {
            y_ = setup.pageSize().height() - setup.margins.bottom() - footer->height;
            Output out = render(*footer, report_.pipeline, setup.margins.left(), 0, kToBandEnd, footer->height);
            put(out, 0);
        });
    }
    document_.addPage(page_);
    page_.items.clear();
    if (control_ && control_->pageDone)
        control_->pageDone(document_);
}

} // namespace report
