// VisiLog route planning.

#include "ContractUnits.h"
#include "ContractTables.h"

namespace services {

namespace {

constexpr SignatureRow kSignatures[] = {
    {"getRotas", "SeacAut:string, Lote:string, status:string, codRota:string, date:string", "string"},
    {"deletePedidosLote", "SeacAut:string, Lote:string, Justificativa:string", "string"},
    {"getRotasPer", "SeacAut:string, Lote:string, status:string, codRota:string, dateI:string, dateF:string", "string"},
};

constexpr InterfaceRow kInterfaces[] = {
    {"VisiLog_Rotas_PRO_WSSoap", kPlaceholderNamespace, "http://tempuri.org/%operationName%", soap::Style::Document,
     "utf-8", nullptr, kSignatures},
};

} // namespace

void registerU_RoterizacaoVisilogWS(soap::Runtime& runtime)
{
    registerUnit(runtime, {"U_RoterizacaoVisilogWS", kInterfaces, "", kPlaceholderNamespace, {}});
}

} // namespace services
