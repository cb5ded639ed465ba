#pragma once

// Ordered entries that each belong to one unit (the contract that registered
// them) and are released by unit. Shared by both registries; KeyOf gives the
// name an entry is unique by within its unit.

#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace soap::detail {

template <class Entry, auto KeyOf>
class UnitEntries {
public:
    // Entries keep their address until their unit is released, so lookups
    // may hand out pointers.
    const Entry& add(Entry entry)
    {
        if (find(entry.unit, KeyOf(entry)))
            throw std::logic_error("registered twice: " + entry.unit + "." + KeyOf(entry));
        entries_.push_back(std::make_unique<Entry>(std::move(entry)));
        return *entries_.back();
    }

    const Entry* find(std::string_view unit, std::string_view key) const
    {
        for (const auto& e : entries_)
            if (e->unit == unit && KeyOf(*e) == key)
                return e.get();
        return nullptr;
    }

    template <class Pred>
    std::vector<const Entry*> select(Pred pred) const
    {
        std::vector<const Entry*> found;
        for (const auto& e : entries_)
            if (pred(*e))
                found.push_back(e.get());
        return found;
    }

    void releaseUnit(std::string_view unit)
    {
        std::erase_if(entries_, [unit](const auto& e) { return e->unit == unit; });
    }

    std::size_t size() const { return entries_.size(); }

private:
    std::vector<std::unique_ptr<Entry>> entries_;
};

} // namespace soap::detail
