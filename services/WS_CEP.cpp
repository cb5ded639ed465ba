// Postal-code and address lookup.

#include "ContractUnits.h"
#include "ContractTables.h"
#include "DataProviderOperations.h"

#include <string_view>

namespace services {

namespace {

constexpr std::string_view kOwnOperations = " ConsultaCep ConsultaEndereco";

constexpr SignatureRow kSignatures[] = {
    {"ConsultaCep", "pHashAut:string, cep:string, pInfo:string", "CepStructArray"},
    {"ConsultaEndereco",
     "pHashAut:string, endereco:string, bairro:string, nome_munic:string, uf:string, limit:int, pInfo:string",
     "CepStructArray"},
};

constexpr ClassRow kClasses[] = {
    {"CepStruct", nullptr, kActionWebServiceNamespace,
     "cod_munic:string, cep:string, endereco:string, uf:string, nome_munic:string, bairro:string"},
};

constexpr ArrayRow kArrays[] = {
    {"CepStructArray", nullptr, kSdmNamespace, "CepStruct", ""},
};

} // namespace

void registerWS_CEP(soap::Runtime& runtime)
{
    const std::string operations = std::string(kDataProviderOperations) + std::string(kOwnOperations);
    const InterfaceRow interfaces[] = {
        {"ISDMCep", "urn:U_SDM-ISDMCep", "urn:U_SDM-ISDMCep#%operationName%", soap::Style::Rpc, "utf-8",
         operations.c_str(), kSignatures},
    };
    const ClassTables classes[] = {{kClasses, kArrays}};
    registerUnit(runtime, {"WS_CEP", interfaces, "", kSdmNamespace, classes});
}

} // namespace services
