#include "TransportFamily.h"

namespace services::transport {

namespace {

using soap::XmlRole;

constexpr ClassRow kClasses[] = {
    // "Protocolos" in two namespaces: the integration protocols of a load or
    // order, and the shipper's own.
    {"Protocolos4", "Protocolos", kCargaNamespace,
     "Destinatario:Pessoa2, ParametroIdentificacaoCliente:string, RastreamentoPedido:string, Remetente:Pessoa2, "
     "protocoloIntegracaoCarga:int, protocoloIntegracaoPedido:int"},
    {"Protocolos3", "Protocolos", kEmbarcadoCargaNamespace, nullptr},
    {"Pessoa2", "Pessoa", "Dominio.ObjetosDeValor.Embarcador.Pessoas", nullptr},
    {"RetornoSolicitacaoCancelamento2", "RetornoSolicitacaoCancelamento", kCargaNamespace, nullptr},
    // The schema's global element of the same name, derived from the type.
    {"RetornoOfboolean", "RetornoOfboolean", kWrapperNamespace, "", "RetornoOfboolean2", XmlRole::Element},
};

constexpr ArrayRow kArrays[] = {
    {"ArrayOfProtocolos", nullptr, kCargaNamespace, "Protocolos4", "Protocolos"},
};

constexpr RetornoRow kRetornos[] = {
    {"RetornoOfboolean2", "RetornoOfboolean", "boolean"},
    {"RetornoOfstring2", "RetornoOfstring", "string"},
    {"RetornoOfint2", "RetornoOfint", "int"},
    {"RetornoOfProtocolosVQbIXuKl2", "RetornoOfProtocolosVQbIXuKl", "Protocolos4"},
    {"RetornoOfPaginacaoOfProtocolosVQbIXuKl51p1vPsU2", "RetornoOfPaginacaoOfProtocolosVQbIXuKl51p1vPsU",
     "PaginacaoOfProtocolosVQbIXuKl2"},
    {"RetornoOfRetornoSolicitacaoCancelamentoTRAZTvlX2", "RetornoOfRetornoSolicitacaoCancelamentoTRAZTvlX",
     "RetornoSolicitacaoCancelamento2"},
};

constexpr PaginacaoRow kPaginacoes[] = {
    {"PaginacaoOfProtocolosVQbIXuKl2", "PaginacaoOfProtocolosVQbIXuKl", "ArrayOfProtocolos"},
};

} // namespace

ClassTables sharedClasses()
{
    return {kClasses, kArrays, kRetornos, kPaginacoes, kWrapperNamespace};
}

} // namespace services::transport
