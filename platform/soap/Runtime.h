#pragma once

// The SOAP runtime's registries as contract units see them: one registry of
// service interfaces, one of remotable types.

#include "InvocationRegistry.h"
#include "RemotableTypeRegistry.h"

namespace soap {

struct Runtime {
    InvocationRegistry interfaces;
    RemotableTypeRegistry types;

    void releaseUnit(std::string_view unit)
    {
        interfaces.releaseUnit(unit);
        types.releaseUnit(unit);
    }
    bool empty() const { return interfaces.empty() && types.empty(); }
};

} // namespace soap
