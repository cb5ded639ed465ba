// Invoices addressed to the company (the recipient's manifest).

#include "ContractUnits.h"
#include "ContractTables.h"
#include "DataProviderOperations.h"

#include <string_view>

namespace services {

namespace {

constexpr std::string_view kOwnOperations = " XmlArmazenado ConsultaNotasDestinadas";

constexpr SignatureRow kSignatures[] = {
    {"XmlArmazenado", "grupo:string, chave:string", "unsignedByte"},
    {"ConsultaNotasDestinadas",
     "grupo:string, cnpj:string, datainicial:string, datafinal:string, limit:int, customwhere:string",
     "NFeStructArray"},
};

constexpr ClassRow kClasses[] = {
    {"NFeStruct", nullptr, kActionWebServiceNamespace,
     "chave:string, situacao:string, serie:string, dtautorizacao:string, dtemissao:string, dtcancelamento:string, "
     "docdestinatario:string, nomedestinatario:string, cnpj:string, nnf:int, codnf:int, xmldestinatario:string, "
     "eventos:int, email:string"},
};

constexpr ArrayRow kArrays[] = {
    {"NFeStructArray", nullptr, kSdmNamespace, "NFeStruct", ""},
};

} // namespace

void registerWS_MDE(soap::Runtime& runtime)
{
    const std::string operations = std::string(kDataProviderOperations) + std::string(kOwnOperations);
    const InterfaceRow interfaces[] = {
        {"ISDM", "urn:U_SDM-ISDM", "urn:U_SDM-ISDM#%operationName%", soap::Style::Rpc, "utf-8", operations.c_str(),
         kSignatures},
    };
    const ClassTables classes[] = {{kClasses, kArrays}};
    registerUnit(runtime, {"WS_MDE", interfaces, "", kSdmNamespace, classes});
}

} // namespace services
