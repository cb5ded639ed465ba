#include "ContractUnits.h"

namespace services {

std::span<const ContractUnit> contractUnits()
{
    static constexpr ContractUnit kUnits[] = {
        {"WSCargas", registerWSCargas},
        {"WSNFe", registerWSNFe},
        {"WSCTe", registerWSCTe},
        {"WSMDFe", registerWSMDFe},
        {"ApisulLogProd", registerApisulLogProd},
        {"ApisulLog", registerApisulLog},
        {"WSIntegracaoRavex", registerWSIntegracaoRavex},
        {"WSIntegracaoSafeTrace", registerWSIntegracaoSafeTrace},
        {"WS_PamCard", registerWS_PamCard},
        {"U_AverbacaoSeguroATM", registerU_AverbacaoSeguroATM},
        {"WS_CEP", registerWS_CEP},
        {"WS_MDE", registerWS_MDE},
        {"InvoiceCareServices1", registerInvoiceCareServices1},
        {"U_RoterizacaoVisilogWS", registerU_RoterizacaoVisilogWS},
    };
    return kUnits;
}

} // namespace services
