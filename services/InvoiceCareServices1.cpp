// InvoiceCare invoice data.

#include "ContractUnits.h"
#include "ContractTables.h"

namespace services {

namespace {

constexpr SignatureRow kSignatures[] = {
    {"ObterDadosNFe", "userName:string, Password:string, chaveNFe:string", "ObterDadosNFeResult"},
    {"ObterListagemNFe", "userName:string, Password:string, tipoNfe:int, PeriodoMesAno:string",
     "ObterListagemNFeResult"},
};

constexpr InterfaceRow kInterfaces[] = {
    {"InvoiceCareServicesSoap", kPlaceholderNamespace, "http://tempuri.org/%operationName%", soap::Style::Document,
     "utf-8", nullptr, kSignatures},
};

constexpr ClassRow kClasses[] = {
    {"ObterDadosNFeResult", nullptr, nullptr, nullptr},
    {"ObterListagemNFeResult", nullptr, nullptr, nullptr},
};

} // namespace

void registerInvoiceCareServices1(soap::Runtime& runtime)
{
    const ClassTables classes[] = {{kClasses}};
    registerUnit(runtime, {"InvoiceCareServices1", kInterfaces, "", kPlaceholderNamespace, classes});
}

} // namespace services
