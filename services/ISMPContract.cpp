#include "ISMPContract.h"

#include "ContractTables.h"

namespace services {

namespace {

using soap::Style;

constexpr const char* kModelo = "ApisulLog.Integracao.Modelo";
constexpr const char* kBase = "BaseModeloIntegracao2";

constexpr SignatureRow kSignatures[] = {
    {"InsereSMP", "token:int, smp:SMPModeloIntegracao2", "RetornoInsereSMP2"},
    {"BuscaSMP", "token:int, buscaSMPModeloIntegracao:BuscaSMPModeloIntegracao2", "RetornoBuscaSMP2"},
    {"BuscaListaSMP", "token:int", "RetornoBuscaListaSMP2"},
    {"CancelaSMP", "token:int, cancelaSMPModeloIntegracao:CancelaSMPModeloIntegracao2", "RetornoCancelaSMP2"},
    {"InserePontoSMP", "token:int, listPontoSMP:ArrayOfSMPPontoModeloIntegracao, idSMP:long", "RetornoInserePontoSMP2"},
    {"FinalizaSMP", "token:int, finalizaSMPModeloIntegracao:FinalizaSMPModeloIntegracao2", "RetornoFinalizaSMP2"},
    {"BuscaTiposCarga", "token:int, buscaTiposCargaModeloIntegracao:BuscaTiposCargaModeloIntegracao2",
     "RetornoBuscaTiposCarga2"},
    {"BuscaTipoCarga", "token:int, buscaTipoCargaModeloIntegracao:BuscaTipoCargaModeloIntegracao2",
     "RetornoBuscaTipoCarga2"},
    {"BuscaSMPPlanoViagem", "token:int, buscaSMPPlanoViagem:BuscaSMPPlanoViagemModeloIntegracao2",
     "RetornoBuscaSMPPlanoViagem2"},
    {"AtualizaPreSMPCarregamento", "token:int, preSMPModeloIntegracao:PreSMPCarregamentoModeloIntegracao2",
     "RetornoAtualizaPreSMPCarregamento2"},
    {"ReprogramaSMP", "token:int, reprogramacaoModeloIntegracao:ReprogramaSMPModeloIntegracao2",
     "RetornoReprogramaSMP2"},
    {"InserePreSMP", "token:int, preSMP:PreSMPModeloIntegracao2", "RetornoInserePreSMP2"},
};

constexpr InterfaceRow kInterfaces[] = {
    {"ISMP", kPlaceholderNamespace, "http://tempuri.org/ISMP/%operationName%", Style::Document, "utf-8", nullptr,
     kSignatures, true},
};

constexpr ClassRow kClasses[] = {
    // Answers.
    {"RetornoModelo2", "RetornoModelo", kModelo, "MensagensErro:ArrayOfRetornoMensagem, TransacaoOk:boolean"},
    {"RetornoMensagemModelo2", "RetornoMensagemModelo", kModelo,
     "MensagensAviso:ArrayOfRetornoMensagem, MensagensSucesso:ArrayOfRetornoMensagem", "RetornoModelo2"},
    {"RetornoMensagem2", "RetornoMensagem", kModelo, "Codigo:int, Mensagem:string"},
    {"RetornoInsereSMP2", "RetornoInsereSMP", kModelo, "AnoSMP:short, IdSMP:long, NumeroSMP:int",
     "RetornoMensagemModelo2"},
    {"RetornoBuscaSMP2", "RetornoBuscaSMP", kModelo, nullptr},
    {"RetornoBuscaListaSMP2", "RetornoBuscaListaSMP", kModelo, nullptr},
    {"RetornoCancelaSMP2", "RetornoCancelaSMP", kModelo, nullptr},
    {"RetornoInserePontoSMP2", "RetornoInserePontoSMP", kModelo, nullptr},
    {"RetornoFinalizaSMP2", "RetornoFinalizaSMP", kModelo, nullptr},
    {"RetornoBuscaTiposCarga2", "RetornoBuscaTiposCarga", kModelo, nullptr},
    {"RetornoBuscaTipoCarga2", "RetornoBuscaTipoCarga", kModelo, nullptr},
    {"RetornoBuscaSMPPlanoViagem2", "RetornoBuscaSMPPlanoViagem", kModelo, nullptr},
    {"RetornoAtualizaPreSMPCarregamento2", "RetornoAtualizaPreSMPCarregamento", kModelo, nullptr},
    {"RetornoReprogramaSMP2", "RetornoReprogramaSMP", kModelo, nullptr},
    {"RetornoInserePreSMP2", "RetornoInserePreSMP", kModelo, nullptr},
    // Requests: every integration model derives from the empty base.
    {"BaseModeloIntegracao2", "BaseModeloIntegracao", kModelo, ""},
    {"SMPModeloIntegracao2", "SMPModeloIntegracao", kModelo,
     "AnoSMP:short, CNPJEmbarcador:string, CNPJTransportadora:string, DataInicioViagem:dateTime, "
     "DocumentoControle:string, IdEmitenteEmbarcador:int, IdEmitenteTransportadora:int, IdRota:int, IdSMP:long, "
     "IdTipoOperacao:short, Manifesto:string, Motoristas:ArrayOfMotoristaModeloIntegracao, NomeRota:string, "
     "NomeSolicitante:string, NumeroSMP:int, Observacao:string, Pontos:ArrayOfSMPPontoModeloIntegracao, "
     "Rastreadores:ArrayOfRastreadorModeloIntegracao, Status:string, Veiculos:ArrayOfVeiculoModeloIntegracao",
     kBase},
    {"PreSMPModeloIntegracao2", "PreSMPModeloIntegracao", kModelo, nullptr, kBase},
    {"BuscaSMPModeloIntegracao2", "BuscaSMPModeloIntegracao", kModelo, nullptr, kBase},
    {"CancelaSMPModeloIntegracao2", "CancelaSMPModeloIntegracao", kModelo, nullptr, kBase},
    {"FinalizaSMPModeloIntegracao2", "FinalizaSMPModeloIntegracao", kModelo, nullptr, kBase},
    {"BuscaTiposCargaModeloIntegracao2", "BuscaTiposCargaModeloIntegracao", kModelo, nullptr, kBase},
    {"BuscaTipoCargaModeloIntegracao2", "BuscaTipoCargaModeloIntegracao", kModelo, nullptr, kBase},
    {"BuscaSMPPlanoViagemModeloIntegracao2", "BuscaSMPPlanoViagemModeloIntegracao", kModelo, nullptr, kBase},
    {"PreSMPCarregamentoModeloIntegracao2", "PreSMPCarregamentoModeloIntegracao", kModelo, nullptr, kBase},
    {"ReprogramaSMPModeloIntegracao2", "ReprogramaSMPModeloIntegracao", kModelo, nullptr, kBase},
    {"MotoristaModeloIntegracao2", "MotoristaModeloIntegracao", kModelo, nullptr, kBase},
    {"SMPPontoModeloIntegracao2", "SMPPontoModeloIntegracao", kModelo, nullptr, kBase},
    {"RastreadorModeloIntegracao2", "RastreadorModeloIntegracao", kModelo, nullptr, kBase},
    {"VeiculoModeloIntegracao2", "VeiculoModeloIntegracao", kModelo, nullptr, kBase},
};

constexpr ArrayRow kArrays[] = {
    {"ArrayOfRetornoMensagem", nullptr, kModelo, "RetornoMensagem2", "RetornoMensagem"},
    {"ArrayOfSMPPontoModeloIntegracao", nullptr, kModelo, "SMPPontoModeloIntegracao2", "SMPPontoModeloIntegracao"},
    {"ArrayOfMotoristaModeloIntegracao", nullptr, kModelo, "MotoristaModeloIntegracao2", "MotoristaModeloIntegracao"},
    {"ArrayOfRastreadorModeloIntegracao", nullptr, kModelo, "RastreadorModeloIntegracao2",
     "RastreadorModeloIntegracao"},
    {"ArrayOfVeiculoModeloIntegracao", nullptr, kModelo, "VeiculoModeloIntegracao2", "VeiculoModeloIntegracao"},
};

} // namespace

void registerISMP(soap::Runtime& runtime, const char* unit)
{
    const ClassTables classes[] = {{kClasses, kArrays}};
    registerUnit(runtime, {unit, kInterfaces, kDataContractPrefix, "", classes});
}

} // namespace services
