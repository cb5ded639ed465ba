// Transport management: loads, orders and bookings.

#include "ContractUnits.h"
#include "TransportFamily.h"

namespace services {

namespace {

using soap::Style;
using namespace transport;

constexpr const char* kOperations =
    "GerarEncaixeRetira AtualizarPLPeObejtoPostalCorreios RecebimentoBooking SolicitarPreCalculoCarga "
    "InformarRotaCarga IntegrarValePedagioCarga InformarDadosTransporteCarga InformarEmbarqueContainer "
    "GerarCarregamento AjustarDatasPedido CallbackIntegracaoBooking SalvarDocumentoTransporte "
    "AdicionarCargaCompleta EnviarCancelamentoCarga EnviarCargaDocumentos ConfirmarFrete "
    "InformarSeparacaoMercadoria SalvarNavioViagemDirecao AlterarQuantidadeContainerBooking "
    "BuscarCargasPorTransportador BuscarCargasPorTransportadorV2 ConfirmarIntegracaoCargaTransportador "
    "EncerrarCarga BuscaTiposDeOperacao BuscarModelosVeiculares BuscarTiposDeCargaEmbarcador "
    "ConsultarCargaAtivaPorNumero AtualizarPedido AdicionarCarga AdicionarAgrupamentoDeCargas "
    "AgruparCargas AtualizarCarga AtualizarValorFrete AtualizarStatusPreCarga AtualizarRolagemCarga "
    "BuscarCarga BuscarCargasAgrupadasAguardandoIntegracao ConfirmarIntegracaoCargasAgrupadas "
    "BuscarSituacaoCarga BuscarDocumentacao BuscarDocumentacoesPendentesIntegracao "
    "BuscarCargasPendentesIntegracao BuscarCargasRedespachoPendenteIntegracao AdicionarPedido "
    "TransferirPedidoEntreCargas RemoverPedido ConfirmarIntegracaoCarga FecharCarga AverbarCarga "
    "BloquearCancelamentoCarga InformarSinitroAvariaCarga BuscarCargasAguardandoConfirmacaoCancelamento "
    "ConfirmarRecebimentoCancelamentoCarga SolicitarCancelamentoDaCarga "
    "SolicitarCancelamentoDosDocumentosDaCarga SolicitarCancelamentoDoPedido "
    "ConsultarDetalhesCancelamentoDaCarga ConsultarDetalhesCancelamentoDocumentosDaCarga "
    "ConsultarRateioFreteProdutos BuscarCargaPorCodigosIntegracao BuscarResumoCargaPorCodigosIntegracao "
    "BuscarCarregamentoEmMontagemPendenteIntegracao BuscarCarregamentosPendentesIntegracao "
    "BuscarPreCarga ConfirmarIntegracaoCarregamento ConfirmarIntegracaoCarregamentoEmMontagem "
    "VincularCargas BloquearCargaFilaCarregamento LiberarCargaFilaCarregamento LiberarEmissaoSemNFe "
    "SolicitarEnvioEmailDocumentosDaCarga ConfirmarImpressaoCarga "
    "ConfirmarIntegracaoCargaComCanhotosDigitalizados AlterarNumeroCarga RemoverOutrosNumerosCarga "
    "ConsultarCargaPedido InformarInicioViagemCarga BuscarCargasCanceladasPorTransportador "
    "ConfirmarIntegracaoCancelamentoTransportador BuscarDiarioBordo AlterarPedido "
    "AtualizarModeloVeicularCarga BuscarReciboValePedagio BuscarListaReciboValePedagio "
    "BuscarDocumentoCIOT ConsultarAlteracoesPedidosFinalizadas BuscarCargasComCanhotosDigitalizados "
    "CriarFaixaTemperatura AtualizarFaixaTemperatura BuscarEDINotfisCargas BuscarAgrupamentoCarga "
    "ConfirmarConsultaAlteracoesPedidosFinalizadas BuscarCargaPedidoDestinado BuscarDetalhesValePedagio "
    "ConfirmarIntegracaoCargaPedidoDestinado DisponibilizarCargaPedidosDestinadoParaSeparacao "
    "BuscarCargaPorTransportador SalvarProduto IniciarViagem FinalizarViagem AtualizarPrevisaoEntrega";

constexpr SignatureRow kSignatures[] = {
    {"AtualizarPLPeObejtoPostalCorreios", "postagensCorreios:ArrayOfPostagemCorreios", nullptr, false},
    {"AdicionarCarga", "cargaIntegracao:CargaIntegracao2", "RetornoOfProtocolosVQbIXuKl2"},
    {"BuscarCargasPendentesIntegracao",
     "inicio:int, limite:int, codigoIntegracaoTipoOperacao:string, codigoIntegracaoFilial:string",
     "RetornoOfPaginacaoOfProtocolosVQbIXuKl51p1vPsU2"},
    {"ConfirmarIntegracaoCarga", "protocolo:Protocolos4", "RetornoOfboolean2"},
    {"SolicitarCancelamentoDaCarga",
     "protocoloIntegracaoCarga:int, motivoDoCancelamento:string, usuarioERPSolicitouCancelamento:string",
     "RetornoOfRetornoSolicitacaoCancelamentoTRAZTvlX2"},
    {"AverbarCarga",
     "protocoloIntegracaoCarga:int, codigoBooking:int, numeroBooking:string, codigoOrdemServico:int, "
     "numeroOrgemServico:string, forma:FormaAverbacaoCTE, novoValorMercadoria:decimal",
     "RetornoOfboolean2"},
    {"AlterarQuantidadeContainerBooking", "novaQuantidade:int, numeroBooking:string", "RetornoOfboolean2"},
};

constexpr InterfaceRow kInterfaces[] = {
    {"ICargas", kPlaceholderNamespace, "http://tempuri.org/ICargas/%operationName%", Style::Document, "utf-8",
     kOperations, kSignatures, true},
};

constexpr ClassRow kClasses[] = {
    {"CargaIntegracao2", "CargaIntegracao", kCargaNamespace, nullptr},
    {"FormaAverbacaoCTE", nullptr, kCargaNamespace, nullptr},
    {"PostagemCorreios", nullptr, kCargaNamespace, nullptr},
};

constexpr ArrayRow kArrays[] = {
    {"ArrayOfPostagemCorreios", nullptr, kCargaNamespace, "PostagemCorreios", "PostagemCorreios"},
};

} // namespace

void registerWSCargas(soap::Runtime& runtime)
{
    const ClassTables classes[] = {sharedClasses(), {kClasses, kArrays}};
    registerUnit(runtime, {"WSCargas", kInterfaces, kDataContractPrefix, "", classes});
}

} // namespace services
