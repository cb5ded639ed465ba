// Ravex vehicle tracking and trip programming, over SOAP and plain HTTP.

#include "ContractUnits.h"
#include "ContractTables.h"

namespace services {

namespace {

using soap::Style;
using soap::XmlRole;

// The operator publishes the service's address in its own description; this
// stands in for it until the contract is used. ".invalid" never resolves.
constexpr const char* kRavexServiceAddress = "http://ravex-operator.invalid/sivirafull/Service.asmx";
constexpr const char* kRavexSoapAction = "http://ravex-operator.invalid/sivirafull/Service.asmx/%operationName%";

constexpr SignatureRow kSoapSignatures[] = {
    {"sgrImportarProgramacao", "Login:string, Senha:string, CNPJUnidade:string, IdUnidade:int, programacao:programacao",
     "sgrAdicionarProgramacaoResult"},
    {"sgrAdicionarProgramacao", "Login:string, Senha:string, CNPJUnidade:string, IdUnidade:int, programacao:programacao",
     "sgrAdicionarProgramacaoResult"},
    {"sgrCancelaProgramacao",
     "Login:string, Senha:string, CNPJUnidade:string, IdUnidade:int, cdProgramacao:string, "
     "cdMotivoCancelaProg:string, dsDetalhamentoCancela:string, dsEmail:string",
     "sgrCancelaProgramacaoResult2"},
    {"sgrEditarProgramacao", "Login:string, Senha:string, CNPJUnidade:string, IdUnidade:int, programacao:programacao",
     "sgrEditarProgramacaoResult"},
    {"sgrRetornaReservasCliente",
     "Login:string, Senha:string, CNPJUnidade:string, IdUnidade:int, dtInicial:dateTime, dtFinal:dateTime",
     "sgrRetornaReservasClienteResult2"},
    {"Autenticar", "Login:string, Senha:string", "Retorno2"},
    {"ImportarViagem", "Login:string, Senha:string, Viagem:Viagem", "Retorno2"},
    {"ImportarVendedor", "Login:string, Senha:string, Vendedor:Pessoa", "Retorno2"},
    {"ImportarGerente", "Login:string, Senha:string, Gerente:Pessoa", "Retorno2"},
    {"ImportarSupervisor", "Login:string, Senha:string, Supervisor:Pessoa", "Retorno2"},
    {"ImportarPromotor", "Login:string, Senha:string, Promotor:Pessoa", "Retorno2"},
    {"ImportarMotorista", "Login:string, Senha:string, Motorista:Motorista", "Retorno2"},
    {"GravarLog", "Login:string, Senha:string, Texto:string, Arquivo:string", ""},
    {"ImportarCliente", "Login:string, Senha:string, Cliente:Cliente", "Retorno2"},
    {"ImportarTransportadora", "Login:string, Senha:string, Transportadora:Transportadora", "Retorno2"},
    {"ImportarProduto", "Login:string, Senha:string, Produto:Produto", "Retorno2"},
    {"RetornarViagemDevolucao",
     "Login:string, Senha:string, CNPJEmissor:string, viagemFechadas:boolean, viagensCanceladas:boolean, "
     "periodoHoras:int",
     "ArrayOfRetornoDevolucao2"},
    {"CancelarViagem",
     "Login:string, Senha:string, IdViagem:int, Identificador:string, Cnpj:string, Anomalia:string", "Retorno2"},
    {"ConsultaIndicadores",
     "Login:string, Senha:string, IdUnidade:int, TipoRetorno:string, CNPJTransportadora:string, "
     "InicioPeriodo:dateTime, FimPeriodo:dateTime",
     "ArrayOfIndicadores"},
    {"ImportarRoteiroViagem", "Login:string, Senha:string, Roteiro:RoteiroViagem", "Retorno2"},
    {"RetornarAnomalias",
     "Login:string, Senha:string, CNPJEmissor:string, viagemFechadas:boolean, viagensCanceladas:boolean, "
     "periodoHoras:int",
     "ArrayOfAnomalia2"},
    {"RetornarNFsEntregues",
     "Login:string, Senha:string, CNPJEmissor:string, viagemFechadas:boolean, periodoHoras:int",
     "ArrayOfNotaEntregue2"},
    {"RetornarStatusVeiculo", "Login:string, Senha:string, Placa:string", "StatusVeiculo2"},
    {"ConsultarPlacaDisponivel", "Login:string, Senha:string, Placa:string", "StatusVeiculo2"},
    {"ImportarViagemFaturada", "Login:string, Senha:string, Viagem:Viagem", "Retorno2"},
    {"ImportarViagemPlanejada", "Login:string, Senha:string, ViagemPlanejada:ViagemPlanejada", "Retorno2"},
    {"CancelarViagemPlanejada",
     "Login:string, Senha:string, IdViagem:int, Identificador:string, Anomalia:string", "Retorno2"},
};

// Plain HTTP: every parameter is text; results are the schema's elements
// or its arrays.
constexpr SignatureRow kHttpSignatures[] = {
    {"sgrCancelaProgramacao",
     "Login:string, Senha:string, CNPJUnidade:string, IdUnidade:string, cdProgramacao:string, "
     "cdMotivoCancelaProg:string, dsDetalhamentoCancela:string, dsEmail:string",
     "sgrCancelaProgramacaoResult"},
    {"sgrRetornaReservasCliente",
     "Login:string, Senha:string, CNPJUnidade:string, IdUnidade:string, dtInicial:string, dtFinal:string",
     "sgrRetornaReservasClienteResult"},
    {"Autenticar", "Login:string, Senha:string", "Retorno"},
    {"GravarLog", "Login:string, Senha:string, Texto:string, Arquivo:string", ""},
    {"RetornarViagemDevolucao",
     "Login:string, Senha:string, CNPJEmissor:string, viagemFechadas:string, viagensCanceladas:string, "
     "periodoHoras:string",
     "ArrayOfRetornoDevolucao2"},
    {"CancelarViagem",
     "Login:string, Senha:string, IdViagem:string, Identificador:string, Cnpj:string, Anomalia:string", "Retorno"},
    {"RetornarAnomalias",
     "Login:string, Senha:string, CNPJEmissor:string, viagemFechadas:string, viagensCanceladas:string, "
     "periodoHoras:string",
     "ArrayOfAnomalia2"},
    {"RetornarNFsEntregues",
     "Login:string, Senha:string, CNPJEmissor:string, viagemFechadas:string, periodoHoras:string",
     "ArrayOfNotaEntregue2"},
    {"RetornarStatusVeiculo", "Login:string, Senha:string, Placa:string", "StatusVeiculo"},
    {"ConsultarPlacaDisponivel", "Login:string, Senha:string, Placa:string", "StatusVeiculo"},
    {"CancelarViagemPlanejada",
     "Login:string, Senha:string, IdViagem:string, Identificador:string, Anomalia:string", "Retorno"},
};

constexpr InterfaceRow kInterfaces[] = {
    {"SiviraFullWebServiceSoap", kRavexServiceAddress, kRavexSoapAction, Style::Document, "utf-8", nullptr,
     kSoapSignatures},
    {"SiviraFullWebServiceHttpGet", kRavexServiceAddress, "", Style::Rpc, "utf-8", nullptr, kHttpSignatures},
    {"SiviraFullWebServiceHttpPost", kRavexServiceAddress, "", Style::Rpc, "utf-8", nullptr, kHttpSignatures},
};

// Classes live in the service's namespace (nullptr).
constexpr ClassRow kClasses[] = {
    {"programacao", nullptr, nullptr,
     "nrProgramacao:string, cdProduto:string, vlPeso:decimal, cdTipoCarga:string, nrCGCCPFLocalCarregamento:string, "
     "dtPrevIniCarreg:dateTime, dtPrevFimCarreg:dateTime, dtConfirmacao:dateTime, "
     "destinatarios:ArrayOfDestinatarioProgramacao"},
    {"DestinatarioProgramacao", nullptr, nullptr, nullptr},
    {"Retorno2", "Retorno", nullptr, "Id:int, Mensagem:string, Identificador:string"},
    {"StatusVeiculo2", "StatusVeiculo", nullptr, "Placa:string, Status:string, CodigoStatus:int"},
    {"sgrCancelaProgramacaoResult2", "sgrCancelaProgramacaoResult", nullptr, nullptr},
    {"sgrRetornaReservasClienteResult2", "sgrRetornaReservasClienteResult", nullptr, nullptr},
    {"sgrAdicionarProgramacaoResult", nullptr, nullptr, nullptr},
    {"sgrEditarProgramacaoResult", nullptr, nullptr, nullptr},
    {"Viagem", nullptr, nullptr, nullptr},
    {"ViagemPlanejada", nullptr, nullptr, nullptr},
    {"RoteiroViagem", nullptr, nullptr, nullptr},
    {"Pessoa", nullptr, nullptr, nullptr},
    {"Motorista", nullptr, nullptr, nullptr},
    {"Cliente", nullptr, nullptr, nullptr},
    {"Transportadora", nullptr, nullptr, nullptr},
    {"Produto", nullptr, nullptr, nullptr},
    {"RetornoDevolucao", nullptr, nullptr, nullptr},
    {"Indicadores", nullptr, nullptr, nullptr},
    {"Anomalia", nullptr, nullptr, nullptr},
    {"NotaEntregue", nullptr, nullptr, nullptr},
    // The schema's global elements that the plain HTTP bindings answer with.
    {"Retorno", nullptr, nullptr, "", "Retorno2", XmlRole::Element},
    {"StatusVeiculo", nullptr, nullptr, "", "StatusVeiculo2", XmlRole::Element},
    {"sgrCancelaProgramacaoResult", nullptr, nullptr, "", "sgrCancelaProgramacaoResult2", XmlRole::Element},
    {"sgrRetornaReservasClienteResult", nullptr, nullptr, "", "sgrRetornaReservasClienteResult2", XmlRole::Element},
};

constexpr ArrayRow kArrays[] = {
    {"ArrayOfDestinatarioProgramacao", nullptr, nullptr, "DestinatarioProgramacao", "DestinatarioProgramacao"},
    {"ArrayOfRetornoDevolucao2", "ArrayOfRetornoDevolucao", nullptr, "RetornoDevolucao", "RetornoDevolucao"},
    {"ArrayOfIndicadores", nullptr, nullptr, "Indicadores", "Indicadores"},
    {"ArrayOfAnomalia2", "ArrayOfAnomalia", nullptr, "Anomalia", "Anomalia"},
    {"ArrayOfNotaEntregue2", "ArrayOfNotaEntregue", nullptr, "NotaEntregue", "NotaEntregue"},
};

} // namespace

void registerWSIntegracaoRavex(soap::Runtime& runtime)
{
    const ClassTables classes[] = {{kClasses, kArrays}};
    registerUnit(runtime, {"WSIntegracaoRavex", kInterfaces, "", kRavexServiceAddress, classes});
}

} // namespace services
