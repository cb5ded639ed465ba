#pragma once

#include "Component.h"

#include <functional>
#include <memory>
#include <vector>

namespace report {

class Group;

enum class BandKind { Title, PageHeader, GroupHeader, Detail, GroupFooter, Summary, PageFooter };

// A horizontal strip of a page that prints its components together. Its
// before-print event runs while the pipeline stands on the row being printed
// and may switch `visible` (of this band or another) for this very printing;
// after-print runs once the band has been laid out.
class Band {
public:
    Band(BandKind kind, double heightMm) : height(heightMm), kind_(kind) {}
    Band(const Band&) = delete;
    Band& operator=(const Band&) = delete;

    BandKind kind() const { return kind_; }

    double height;         // mm
    bool stretch = false;  // grows to hold components that stretch
    bool visible = true;
    std::function<void(Band&)> beforePrint;
    std::function<void(Band&)> afterPrint;

    // Creates a component owned by the band.
    template <class C, class... Args>
    C& add(Args&&... args)
    {
        auto component = std::make_unique<C>(std::forward<Args>(args)...);
        C& ref = *component;
        components_.push_back(std::move(component));
        return ref;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

private:
    BandKind kind_;
    std::vector<std::unique_ptr<Component>> components_;
};

// Rows with the same value of `breakField` print between the group's header
// and footer. An outer group's break closes and reopens every inner group.
// With `keepTogether`, a group that does not fit the rest of the page starts
// on the next one (when it fits a page at all).
class Group {
public:
    explicit Group(const QString& breakField)
        : breakField(breakField),
          header(BandKind::GroupHeader, 0),
          footer(BandKind::GroupFooter, 0) {}
    Group(const Group&) = delete;
    Group& operator=(const Group&) = delete;

    QString breakField;
    bool keepTogether = false;
    Band header;
    Band footer;
};

} // namespace report
