#pragma once

#include "Band.h"

#include <memory>
#include <vector>

namespace report {

class DataPipeline;

// The part a report and a sub-report's child report share: a pipeline and the
// data bands printed over it (title once, groups outermost first, a detail per
// row, summary once).
class ReportBody {
public:
    ReportBody() = default;
    virtual ~ReportBody() = default;
    ReportBody(const ReportBody&) = delete;
    ReportBody& operator=(const ReportBody&) = delete;

    DataPipeline* pipeline = nullptr; // not owned

    Band& title() { return band(title_, BandKind::Title); }
    Band& detail() { return band(detail_, BandKind::Detail); }
    Band& summary() { return band(summary_, BandKind::Summary); }
    Band* titleBand() const { return title_.get(); }
    Band* detailBand() const { return detail_.get(); }
    Band* summaryBand() const { return summary_.get(); }

    // Adds a group inside the groups added before.
    Group& addGroup(const QString& breakField);
    const std::vector<std::unique_ptr<Group>>& groups() const { return groups_; }

protected:
    static Band& band(std::unique_ptr<Band>& slot, BandKind kind);

private:
    std::unique_ptr<Band> title_;
    std::unique_ptr<Band> detail_;
    std::unique_ptr<Band> summary_;
    std::vector<std::unique_ptr<Group>> groups_;
};

// The report printed by a sub-report, over its own pipeline.
class ChildReport : public ReportBody {};

// Prints its child report where it stands, as wide as its frame. A band holds
// at most one sub-report; components of the band below it print after it.
class SubReport : public Component {
public:
    explicit SubReport(const QRectF& frame) : Component(frame), child_(std::make_unique<ChildReport>()) {}
    ChildReport& child() { return *child_; }
    const ChildReport& child() const { return *child_; }
    // The generator prints the child report; the sub-report draws nothing itself.
    void render(RenderContext&, std::vector<DrawItem>&) const override {}

private:
    std::unique_ptr<ChildReport> child_;
};

} // namespace report
