// Apisul risk management, production environment.

#include "ContractUnits.h"
#include "ISMPContract.h"

namespace services {

void registerApisulLogProd(soap::Runtime& runtime)
{
    registerISMP(runtime, "ApisulLogProd");
}

} // namespace services
