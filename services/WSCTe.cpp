// Transport management: transport documents (CT-e).

#include "ContractUnits.h"
#include "TransportFamily.h"

namespace services {

namespace {

using soap::Style;
using namespace transport;

constexpr const char* kCTeNamespace = "Dominio.ObjetosDeValor.Embarcador.CTe";

constexpr const char* kOperations =
    "BuscarAverbacaoCTes BuscarCTes BuscarCTesTk BuscarCTesPorCarga BuscarCTesPorOcorrencia "
    "BuscarCTesPorBoleto BuscarCTesPorPeriodo BuscarCTesPorPeriodoTk "
    "BuscarCTesComplementaresAguardandoIntegracao ConfirmarIntegracaoCTeComplementar GerarCCe EnviarCCe "
    "ConfirmarRecebimentoCancelamentoCTeComplementar BuscarCTePorProtocolo InformarPrevisaoPagamentoCTe "
    "ConfirmarPagamentoCTe BuscarProtocoloCTesCanceladosAguardandoConfirmacaoConsulta "
    "BuscarTitulosPorPeriodo BuscarCTeCanceladoPorProtocolo ConfirmarConsultaCTeCancelado "
    "BuscarOutrosDocsPorPeriodo BuscarFaturaCTes QuitarTituloCTe BuscarFaturasCTePorProtocolo "
    "BuscarNotaFiscal BuscarCTesFaturadosPendenteDeIntegracao ConfirmarIntegracaoCTeFaturado "
    "VerificarSituacaoCTe EnviarArquivoXMLCTe AnularCTe IntegrarDadosCTesAnteriores "
    "IntegrarCTesAnteriores ReemitirCTesRejeitados RetornarIntegracaoPagamento BuscarCTePorChave "
    "EnviarCTeAnterior EnviarDadosAverbacao BuscarDadosAverbacao SalvarDadosDoMercante "
    "IntegrarDadosCTeAnteriores RealizarAnulacaoGerencial EnviarCTe";

constexpr SignatureRow kSignatures[] = {
    {"BuscarCTes", "protocolo:Protocolos2, tipoDocumentoRetorno:TipoDocumentoRetorno, inicio:int, limite:int",
     "RetornoOfPaginacaoOfCTepIzbOyUQ51p1vPsU2"},
    {"BuscarCTesPorPeriodo",
     "dataInicial:string, dataFinal:string, tipoDocumentoRetorno:TipoDocumentoRetorno, inicio:int, limite:int, "
     "codigoTipoOperacao:string, situacao:string",
     "RetornoOfPaginacaoOfCTepIzbOyUQ51p1vPsU2"},
    {"QuitarTituloCTe",
     "codigoTitulo:int, dataPagamento:string, observacao:string, valorAcrescimo:decimal, valorDesconto:decimal",
     "RetornoOfboolean2"},
    {"AnularCTe",
     "protocoloCTe:int, dataEventoDesacordo:string, valorCTeSustituicao:decimal, cnpjTomador:string, "
     "observacaoCTeAnulacao:string, observacaoCTeSustituicao:string",
     "RetornoOfboolean2"},
    {"EnviarCTe", "cte:CTe3, protocoloCarga:int", "RetornoOfboolean2"},
};

constexpr InterfaceRow kInterfaces[] = {
    {"ICTe", kPlaceholderNamespace, "http://tempuri.org/ICTe/%operationName%", Style::Document, "utf-8",
     kOperations, kSignatures, true},
};

constexpr ClassRow kClasses[] = {
    {"Protocolos2", "Protocolos", kCTeNamespace, nullptr},
    {"TipoDocumentoRetorno", nullptr, kCTeNamespace, nullptr},
    {"CTe3", "CTe", kCTeNamespace, nullptr},
};

constexpr ArrayRow kArrays[] = {
    {"ArrayOfCTe", nullptr, kCTeNamespace, "CTe3", "CTe"},
};

constexpr RetornoRow kRetornos[] = {
    {"RetornoOfPaginacaoOfCTepIzbOyUQ51p1vPsU2", "RetornoOfPaginacaoOfCTepIzbOyUQ51p1vPsU", "PaginacaoOfCTepIzbOyUQ2"},
};

constexpr PaginacaoRow kPaginacoes[] = {
    {"PaginacaoOfCTepIzbOyUQ2", "PaginacaoOfCTepIzbOyUQ", "ArrayOfCTe"},
};

} // namespace

void registerWSCTe(soap::Runtime& runtime)
{
    const ClassTables classes[] = {sharedClasses(), {kClasses, kArrays, kRetornos, kPaginacoes, kWrapperNamespace}};
    registerUnit(runtime, {"WSCTe", kInterfaces, kDataContractPrefix, "", classes});
}

} // namespace services
