#pragma once

// The contract units of the outside web services. Each registers its service
// interfaces and data classes with the SOAP runtime under its own unit name;
// releasing the unit name releases them.

#include "platform/soap/Runtime.h"

#include <span>

namespace services {

struct ContractUnit {
    const char* name;
    void (*registerWith)(soap::Runtime& runtime);
};

// Every contract unit, in the order the library registers them.
std::span<const ContractUnit> contractUnits();

void registerWSCargas(soap::Runtime& runtime);
void registerWSNFe(soap::Runtime& runtime);
void registerWSCTe(soap::Runtime& runtime);
void registerWSMDFe(soap::Runtime& runtime);
void registerApisulLogProd(soap::Runtime& runtime);
void registerApisulLog(soap::Runtime& runtime);
void registerWSIntegracaoRavex(soap::Runtime& runtime);
void registerWSIntegracaoSafeTrace(soap::Runtime& runtime);
void registerWS_PamCard(soap::Runtime& runtime);
void registerU_AverbacaoSeguroATM(soap::Runtime& runtime);
void registerWS_CEP(soap::Runtime& runtime);
void registerWS_MDE(soap::Runtime& runtime);
void registerInvoiceCareServices1(soap::Runtime& runtime);
void registerU_RoterizacaoVisilogWS(soap::Runtime& runtime);

} // namespace services
