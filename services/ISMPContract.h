#pragma once

// The Apisul risk-management contract (monitoring requests, SMP). Two units
// (ApisulLogProd and ApisulLog) register the same contract, each under its
// own name, so that both copies live side by side as distinct types.

#include "platform/soap/Runtime.h"

namespace services {

void registerISMP(soap::Runtime& runtime, const char* unit);

} // namespace services
