#include "Contracts.h"

#include "ContractUnits.h"

namespace services {

Contracts::Contracts(soap::Runtime& runtime) : runtime_(runtime)
{
    try {
        for (const ContractUnit& unit : contractUnits())
            unit.registerWith(runtime_);
    } catch (...) {
        releaseUnits();
        throw;
    }
    camposBoleto_ = criaCamposBoletoJSON();
}

Contracts::~Contracts()
{
    releaseUnits();
}

void Contracts::releaseUnits() noexcept
{
    for (const ContractUnit& unit : contractUnits())
        runtime_.releaseUnit(unit.name);
}

} // namespace services
