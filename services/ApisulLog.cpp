// Apisul risk management: the second copy of the same contract.

#include "ContractUnits.h"
#include "ISMPContract.h"

namespace services {

void registerApisulLog(soap::Runtime& runtime)
{
    registerISMP(runtime, "ApisulLog");
}

} // namespace services
