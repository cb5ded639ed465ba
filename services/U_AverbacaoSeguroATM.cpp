// ATM cargo-insurance endorsement. Every operation takes the account
// (usuario, senha, codatm) first and answers with the service's text.

#include "ContractUnits.h"
#include "ContractTables.h"

namespace services {

namespace {

constexpr const char* kAccount = "usuario:string, senha:string, codatm:string";

constexpr SignatureRow kSignatures[] = {
    {"averbaCTe", "usuario:string, senha:string, codatm:string, xmlCTe:string", "string"},
    {"averbaCTe20", "usuario:string, senha:string, codatm:string, xmlCTe:string", "string"},
    {"averbaNFe", "usuario:string, senha:string, codatm:string, xmlNFe:string", "string"},
    {"averbaNFe20", "usuario:string, senha:string, codatm:string, xmlNFe:string", "string"},
    // One shipment, field by field.
    {"averbaATM",
     "usuario:string, senha:string, codatm:string, Serie:string, Numero:string, UFOrigem:string, UFDestino:string, "
     "Urbano:string, TipoMercadoria:string, ValorMercadoria:string, Placa:string, CodigoLiberacao:string, "
     "CPFMotorista:string, CNPJEmissor:string, OCD:string, IC:string, RI:string, TranspProprio:string, "
     "DataEmissao:string, TipoDocto:string, TipoTransporte:string, TipoMovimento:string, TaxaRCFDC:string, "
     "PercursoComplementar:string, PercursoComplementarTransporte:string, PercursoComplementarUFOrigem:string, "
     "PercursoComplementarUFDestino:string, RGMotorista:string, Ramo:string, Filial:string, Rastreado:string, "
     "Escolta:string, Observacoes:string, ValorContainner:string, ValorAcessorios:string, MeiosProprios:string, "
     "DataEmbarque:string, ValorFrete:string, ValorDespesas:string, ValorImpostos:string, "
     "ValorLucrosEsperados:string, ValorAvarias:string, CodigoDaMercadoria:string, HoraEmbarque:string, "
     "CEPOrigem:string, CEPDestino:string, CNPJDDR:string, MercadoriaNova:string, TipoDeViagem:string",
     "string"},
    {"listaErros", kAccount, "string"},
    {"AddBackMail",
     "usuario:string, senha:string, codatm:string, aplicacao:string, assunto:string, remetentes:string, "
     "destinatarios:string, corpo:string, chave:string, chaveresp:string",
     "string"},
};

constexpr InterfaceRow kInterfaces[] = {
    {"ATMWebSvrPortType", "urn:ATMWebSvr", "urn:ATMWebSvr#%operationName%", soap::Style::Rpc, "ISO-8859-1", nullptr,
     kSignatures},
};

} // namespace

void registerU_AverbacaoSeguroATM(soap::Runtime& runtime)
{
    registerUnit(runtime, {"U_AverbacaoSeguroATM", kInterfaces, "", "urn:ATMWebSvr", {}});
}

} // namespace services
