#pragma once

// The service interfaces that contract units register. One interface name may
// be registered by several units (side-by-side copies of one contract); each
// unit's copy is its own entry.

#include "Contract.h"
#include "UnitEntries.h"

namespace soap {

class InvocationRegistry {
public:
    // Throws std::logic_error when the unit already registered this name.
    const ServiceInterface& add(ServiceInterface service);

    const ServiceInterface* find(std::string_view unit, std::string_view name) const;
    // Every registration of the name, in registration order.
    std::vector<const ServiceInterface*> named(std::string_view name) const;
    std::vector<const ServiceInterface*> all() const;

    void releaseUnit(std::string_view unit);
    std::size_t size() const { return entries_.size(); }
    bool empty() const { return size() == 0; }

private:
    static const std::string& nameOf(const ServiceInterface& s) { return s.name; }
    detail::UnitEntries<ServiceInterface, &InvocationRegistry::nameOf> entries_;
};

} // namespace soap
