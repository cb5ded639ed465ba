// Transport management: invoices and delivery receipts.

#include "ContractUnits.h"
#include "TransportFamily.h"

namespace services {

namespace {

using soap::Style;
using namespace transport;

constexpr const char* kNFeNamespace = "Dominio.ObjetosDeValor.WebService.NFe";
constexpr const char* kSerializationArrays = "http://schemas.microsoft.com/2003/10/Serialization/Arrays";

constexpr SignatureRow kSignatures[] = {
    {"BuscarNotasFiscaisVinculadas", "protocoloCarga:int, protocoloPedido:int, chaveCTe:string, inicio:int, limite:int",
     "RetornoOfPaginacaoOfNotaFiscal6G1AQy_Sx51p1vPsU2"},
    {"EnviarStreamImagemCanhoto", "imagem:base64Binary", "RetornoOfstring2"},
    {"EnviarImagemCanhotoLeituraOCR", "usuario:int, tokenImagem:string", "RetornoOfboolean2"},
    {"EnviarImagemCanhoto",
     "latitude:string, longitude:string, usuario:int, canhoto:int, tokenImagem:string, "
     "dataEntregaNotaCliente:dateTime, chaveNFe:string, numeroNota:int, serieNota:int, cnpjCpfEmissor:string",
     "RetornoOfboolean2"},
    {"BuscarCargasAguardandoNotasFiscais", "inicio:int, limite:int, codigoTipoOperacao:string",
     "RetornoOfPaginacaoOfProtocolosVQbIXuKl51p1vPsU2"},
    {"ConfirmarRecebimentoCargaAguardandoNotasFiscais", "protocolo:Protocolos4", "RetornoOfboolean2"},
    {"EnviarArquivoXMLNFe", "arquivo:base64Binary", "RetornoOfstring2"},
    {"IntegrarNotasFiscais", "protocolo:Protocolos4, TokensXMLNotasFiscais:ArrayOfTokenNF", "RetornoOfboolean2"},
    {"IntegrarNotasFiscaisComAverbacaoeValePedagio",
     "protocolo:Protocolos4, TokensXMLNotasFiscais:ArrayOfTokenNF, Averbacao:Averbacao2, ValePedagio:ValePedagio2",
     "RetornoOfboolean2"},
    {"IntegrarNotaFiscal", "tokenXML:TokenNF2", "RetornoOfint2"},
    {"InformarCancelamentoNotaFiscal", "protocoloNFe:int", "RetornoOfboolean2"},
    {"IntegrarNotaFiscalPorPedido", "Pedido:Pedido2, TokenXMLNotaFiscal:TokenNF2", "RetornoOfboolean2"},
    {"SolicitarNotasFiscais", "protocoloCarga:int", "RetornoOfboolean2"},
    {"BuscarCanhotosAvulsos", "protocoloIntegracaoCarga:int, inicio:int, limite:int",
     "RetornoOfPaginacaoOfCanhotoAvulso6G1AQy_Sx51p1vPsU2"},
    {"BuscarNotasFiscaisComRecebimentoConfirmadoNoDestinatario", "inicio:int, limite:int",
     "RetornoOfPaginacaoOfNotaFiscal6G1AQy_Sx51p1vPsU2"},
    {"ConfirmarRecebimentoNotaFiscalComRecebimentoConfirmadoNoDestinatario", "protocoloNFe:int", "RetornoOfboolean2"},
    {"ExcluirNotaFiscalPorChave", "protocolo:Protocolos4, chaveNFe:string", "RetornoOfboolean2"},
    {"ExcluirNotaFiscal", "protocolo:Protocolos4, protocoloNotaFiscal:int", "RetornoOfboolean2"},
    {"RemoverNotaFiscal", "notaFiscal:NotaFiscal3", "RetornoOfboolean2"},
    {"InformarNotasFiscaisPorNumeroControle", "notasFiscais:ArrayOfNotaFiscal, NumeroControle:string",
     "RetornoOfboolean2"},
    {"InformarDadosContabeisNotaFiscal", "notasFiscais:ArrayOfNotaFiscal", "RetornoOfboolean2"},
    {"IntegrarDadosNotasFiscais", "protocolo:Protocolos4, notasFiscais:ArrayOfNotaFiscal", "RetornoOfboolean2"},
    {"EnviarStreamImagemOcorrencia", "imagem:base64Binary", "RetornoOfstring2"},
    {"EnviarDigitalizacaoCanhoto", "canhotoIntegracao:Canhoto2", "RetornoOfboolean2"},
    {"EnviarImagemOcorrencia", "usuario:int, ocorrencia:int, tokenImagem:string", "RetornoOfboolean2"},
    {"BuscarCanhotosNotasFiscaisDigitalizados", "inicio:int, limite:int",
     "RetornoOfPaginacaoOfCanhoto6G1AQy_Sx51p1vPsU2"},
    {"ConfirmarIntegracaoDigitalizacaoCanhotoNotasFiscais", "protocolo:int", "RetornoOfboolean2"},
    {"BuscarCanhoto", "protocolo:int", "RetornoOfCanhotoNotaFiscal6G1AQy_Sx2"},
    {"BuscarCanhotoPorChaveNFe", "chaveNFe:string", "RetornoOfCanhotoNotaFiscal6G1AQy_Sx2"},
    {"SolicitarCancelamentoDoPedido", "protocoloIntegracaoPedido:int, motivoDoCancelamento:string",
     "RetornoOfRetornoSolicitacaoCancelamentoTRAZTvlX2"},
    {"EnvioNFeColeta",
     "numeroOS:string, numeroContainer:string, taraContainer:decimal, listaLacres:ArrayOfstring, "
     "listaChaves:ArrayOfstring",
     "RetornoOfboolean2"},
    {"BuscarNotasPorNumeroCarga",
     "numerosCarga:ArrayOfstring, dataCriacaoCargaInicial:string, dataCriacaoCargaFinal:string, "
     "codigoIntegracaoFilial:string, destinatario:string, codigoTipoOperacao:string",
     "RetornoOfPaginacaoOfDadosNotaFiscalgj5B5PAD51p1vPsU2"},
    {"EnviarXMLNotaFiscal", "arquivo:base64Binary", "RetornoOfstring2"},
    {"VincularNotaFiscal", "protocolo:Protocolos4, listaNotasFiscaisChaves:ArrayOfNotaFiscalChave",
     "RetornoOfboolean2"},
};

constexpr InterfaceRow kInterfaces[] = {
    {"INFe", kPlaceholderNamespace, "http://tempuri.org/INFe/%operationName%", Style::Document, "utf-8", nullptr,
     kSignatures, true},
};

constexpr ClassRow kClasses[] = {
    {"TokenNF2", "TokenNF", kNFeNamespace, nullptr},
    {"NotaFiscal3", "NotaFiscal", kNFeNamespace, nullptr},
    {"NotaFiscalChave", nullptr, kNFeNamespace, nullptr},
    {"Canhoto2", "Canhoto", kNFeNamespace, nullptr},
    {"CanhotoAvulso", nullptr, kNFeNamespace, nullptr},
    {"CanhotoNotaFiscal", nullptr, kNFeNamespace, nullptr},
    {"DadosNotaFiscal", nullptr, kNFeNamespace, nullptr},
    {"Averbacao2", "Averbacao", kCargaNamespace, nullptr},
    {"ValePedagio2", "ValePedagio", kCargaNamespace, nullptr},
    {"Pedido2", "Pedido", kCargaNamespace, nullptr},
};

constexpr ArrayRow kArrays[] = {
    {"ArrayOfTokenNF", nullptr, kNFeNamespace, "TokenNF2", "TokenNF"},
    {"ArrayOfNotaFiscal", nullptr, kNFeNamespace, "NotaFiscal3", "NotaFiscal"},
    {"ArrayOfNotaFiscalChave", nullptr, kNFeNamespace, "NotaFiscalChave", "NotaFiscalChave"},
    {"ArrayOfCanhoto", nullptr, kNFeNamespace, "Canhoto2", "Canhoto"},
    {"ArrayOfCanhotoAvulso", nullptr, kNFeNamespace, "CanhotoAvulso", "CanhotoAvulso"},
    {"ArrayOfDadosNotaFiscal", nullptr, kNFeNamespace, "DadosNotaFiscal", "DadosNotaFiscal"},
    {"ArrayOfstring", nullptr, kSerializationArrays, "string", "string"},
};

constexpr RetornoRow kRetornos[] = {
    {"RetornoOfPaginacaoOfNotaFiscal6G1AQy_Sx51p1vPsU2", "RetornoOfPaginacaoOfNotaFiscal6G1AQy_Sx51p1vPsU",
     "PaginacaoOfNotaFiscal6G1AQy_Sx2"},
    {"RetornoOfPaginacaoOfCanhotoAvulso6G1AQy_Sx51p1vPsU2", "RetornoOfPaginacaoOfCanhotoAvulso6G1AQy_Sx51p1vPsU",
     "PaginacaoOfCanhotoAvulso6G1AQy_Sx2"},
    {"RetornoOfPaginacaoOfCanhoto6G1AQy_Sx51p1vPsU2", "RetornoOfPaginacaoOfCanhoto6G1AQy_Sx51p1vPsU",
     "PaginacaoOfCanhoto6G1AQy_Sx2"},
    {"RetornoOfPaginacaoOfDadosNotaFiscalgj5B5PAD51p1vPsU2", "RetornoOfPaginacaoOfDadosNotaFiscalgj5B5PAD51p1vPsU",
     "PaginacaoOfDadosNotaFiscalgj5B5PAD2"},
    {"RetornoOfCanhotoNotaFiscal6G1AQy_Sx2", "RetornoOfCanhotoNotaFiscal6G1AQy_Sx", "CanhotoNotaFiscal"},
};

constexpr PaginacaoRow kPaginacoes[] = {
    {"PaginacaoOfNotaFiscal6G1AQy_Sx2", "PaginacaoOfNotaFiscal6G1AQy_Sx", "ArrayOfNotaFiscal"},
    {"PaginacaoOfCanhotoAvulso6G1AQy_Sx2", "PaginacaoOfCanhotoAvulso6G1AQy_Sx", "ArrayOfCanhotoAvulso"},
    {"PaginacaoOfCanhoto6G1AQy_Sx2", "PaginacaoOfCanhoto6G1AQy_Sx", "ArrayOfCanhoto"},
    {"PaginacaoOfDadosNotaFiscalgj5B5PAD2", "PaginacaoOfDadosNotaFiscalgj5B5PAD", "ArrayOfDadosNotaFiscal"},
};

} // namespace

void registerWSNFe(soap::Runtime& runtime)
{
    const ClassTables classes[] = {sharedClasses(), {kClasses, kArrays, kRetornos, kPaginacoes, kWrapperNamespace}};
    registerUnit(runtime, {"WSNFe", kInterfaces, kDataContractPrefix, "", classes});
}

} // namespace services
