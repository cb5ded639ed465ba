// SafeTrace product traceability.

#include "ContractUnits.h"
#include "ContractTables.h"

namespace services {

namespace {

// The operator's namespace address, published in its own service
// description; a stand-in until the contract is used.
constexpr const char* kSafeTraceNamespace = "http://safetrace-operator.invalid/";

constexpr SignatureRow kSignatures[] = {
    {"xml", "xml:string, codigoEmpresa:string, senha:string", "string"},
};

constexpr InterfaceRow kInterfaces[] = {
    {"LeitorCarnesWS", kSafeTraceNamespace, "", soap::Style::Document, "UTF-8", nullptr, kSignatures},
};

} // namespace

void registerWSIntegracaoSafeTrace(soap::Runtime& runtime)
{
    registerUnit(runtime, {"WSIntegracaoSafeTrace", kInterfaces, "", kSafeTraceNamespace, {}});
}

} // namespace services
