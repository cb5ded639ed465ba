// Transport management: cargo manifests (MDF-e).

#include "ContractUnits.h"
#include "TransportFamily.h"

namespace services {

namespace {

using soap::Style;
using namespace transport;

constexpr const char* kMDFeNamespace = "Dominio.ObjetosDeValor.Embarcador.MDFe";

constexpr SignatureRow kSignatures[] = {
    {"BuscarMDFes", "protocoloIntegracaoCarga:int, tipoDocumentoRetorno:TipoDocumentoRetorno, inicio:int, limite:int",
     "RetornoOfPaginacaoOfMDFeUBGeyIFJ51p1vPsU2"},
    {"BuscarMDFesPorCarga",
     "protocoloIntegracaoCarga:int, tipoDocumentoRetorno:TipoDocumentoRetorno, inicio:int, limite:int",
     "RetornoOfPaginacaoOfMDFeUBGeyIFJ51p1vPsU2"},
    {"BuscarMDFesPorPeriodo",
     "dataInicial:string, dataFinal:string, tipoDocumentoRetorno:TipoDocumentoRetorno, inicio:int, limite:int",
     "RetornoOfPaginacaoOfMDFeUBGeyIFJ51p1vPsU2"},
    {"BuscarMDFePorProtocolo", "protocoloMDFe:int, tipoDocumentoRetorno:TipoDocumentoRetorno",
     "RetornoOfMDFeUBGeyIFJ2"},
    {"SolicitarEncerramentoMDFePorChaveCTe", "chaveCTe:string", "RetornoOfboolean2"},
    {"EnviarArquivoXMLMDFe", "arquivo:base64Binary", "RetornoOfstring2"},
    {"ConsultaStatusMDFePorChaveCTe", "chaveCTe:string", "RetornoOfStatusMDFeCgwIm_SdB2"},
    {"SolicitarEmissaoMDFe", "mdfeManual:MDFeManual2", "RetornoOfProtocoloMDFeManualUBGeyIFJ2"},
    {"BuscarMDFesPorMDFeManual",
     "protocoloIntegracaoMDFeManual:int, tipoDocumentoRetorno:TipoDocumentoRetorno, inicio:int, limite:int",
     "RetornoOfPaginacaoOfMDFeUBGeyIFJ51p1vPsU2"},
    {"EnviarMDFeAquaviario", "mdfeAquaviario:MDFeAquaviario2", "RetornoOfboolean2"},
    {"AtualizarSituacaoMDFeAquaviario",
     "chaveMDFe:string, statusMDFe:StatusMDFe, protocolo:string, dataEvento:dateTime, mensagemRetornoSefaz:string, "
     "motivo:string",
     "RetornoOfboolean2"},
};

constexpr InterfaceRow kInterfaces[] = {
    {"IMDFe", kPlaceholderNamespace, "http://tempuri.org/IMDFe/%operationName%", Style::Document, "utf-8", nullptr,
     kSignatures, true},
};

constexpr ClassRow kClasses[] = {
    {"TipoDocumentoRetorno", nullptr, kMDFeNamespace, nullptr},
    {"MDFe2", "MDFe", kMDFeNamespace, nullptr},
    {"MDFeManual2", "MDFeManual", kMDFeNamespace, nullptr},
    {"MDFeAquaviario2", "MDFeAquaviario", kMDFeNamespace, nullptr},
    {"ProtocoloMDFeManual", nullptr, kMDFeNamespace, nullptr},
    {"StatusMDFe", nullptr, kMDFeNamespace, nullptr},
};

constexpr ArrayRow kArrays[] = {
    {"ArrayOfMDFe", nullptr, kMDFeNamespace, "MDFe2", "MDFe"},
};

constexpr RetornoRow kRetornos[] = {
    {"RetornoOfPaginacaoOfMDFeUBGeyIFJ51p1vPsU2", "RetornoOfPaginacaoOfMDFeUBGeyIFJ51p1vPsU",
     "PaginacaoOfMDFeUBGeyIFJ2"},
    {"RetornoOfMDFeUBGeyIFJ2", "RetornoOfMDFeUBGeyIFJ", "MDFe2"},
    {"RetornoOfStatusMDFeCgwIm_SdB2", "RetornoOfStatusMDFeCgwIm_SdB", "StatusMDFe"},
    {"RetornoOfProtocoloMDFeManualUBGeyIFJ2", "RetornoOfProtocoloMDFeManualUBGeyIFJ", "ProtocoloMDFeManual"},
};

constexpr PaginacaoRow kPaginacoes[] = {
    {"PaginacaoOfMDFeUBGeyIFJ2", "PaginacaoOfMDFeUBGeyIFJ", "ArrayOfMDFe"},
};

} // namespace

void registerWSMDFe(soap::Runtime& runtime)
{
    const ClassTables classes[] = {sharedClasses(), {kClasses, kArrays, kRetornos, kPaginacoes, kWrapperNamespace}};
    registerUnit(runtime, {"WSMDFe", kInterfaces, kDataContractPrefix, "", classes});
}

} // namespace services
