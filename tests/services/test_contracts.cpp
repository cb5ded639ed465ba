// The web-service contracts as the library registers them at load: every
// interface with its namespace, action, style, encoding and operations; the
// telling operations with their parameters and results; the wrapper and
// numbered classes; and the release of everything.

#include "services/ContractTables.h"
#include "services/ContractUnits.h"
#include "services/Contracts.h"

#include "platform/soap/Notation.h"

#include <gtest/gtest.h>

#include <set>
#include <stdexcept>

namespace {

using soap::Style;

const std::string kTempuri = "http://tempuri.org/";
const std::string kDataContract = "http://schemas.datacontract.org/2004/07/";

class LoadedContracts : public ::testing::Test {
protected:
    const soap::ServiceInterface& service(const char* unit, const char* name)
    {
        const soap::ServiceInterface* s = runtime.interfaces.find(unit, name);
        if (!s)
            throw std::runtime_error(std::string("not registered: ") + unit + "." + name);
        return *s;
    }
    const soap::RemotableClass& type(const char* unit, const char* className)
    {
        const soap::RemotableClass* c = runtime.types.byClass(unit, className);
        if (!c)
            throw std::runtime_error(std::string("not registered: ") + unit + "." + className);
        return *c;
    }

    soap::Runtime runtime;
    services::Contracts contracts{runtime};
};

// Members written back in the tables' notation: "name:type, ...".
template <class Members>
std::string membersText(const Members& members)
{
    std::string text;
    for (const auto& m : members)
        text += (text.empty() ? "" : ", ") + m.name + ":" + soap::typeName(m.type);
    return text;
}

struct InterfaceCase {
    const char* unit;
    const char* name;
    std::string targetNamespace;
    std::string soapAction;
    Style style;
    const char* encoding;
    std::size_t operations;
};

TEST_F(LoadedContracts, EveryInterfaceWithItsNamespaceActionStyleEncodingAndOperationCount)
{
    const std::string ravex = runtime.interfaces.named("SiviraFullWebServiceSoap").at(0)->targetNamespace;
    const InterfaceCase cases[] = {
        {"WSCargas", "ICargas", kTempuri, kTempuri + "ICargas/%operationName%", Style::Document, "utf-8", 101},
        {"WSNFe", "INFe", kTempuri, kTempuri + "INFe/%operationName%", Style::Document, "utf-8", 34},
        {"WSCTe", "ICTe", kTempuri, kTempuri + "ICTe/%operationName%", Style::Document, "utf-8", 42},
        {"WSMDFe", "IMDFe", kTempuri, kTempuri + "IMDFe/%operationName%", Style::Document, "utf-8", 11},
        {"ApisulLogProd", "ISMP", kTempuri, kTempuri + "ISMP/%operationName%", Style::Document, "utf-8", 12},
        {"ApisulLog", "ISMP", kTempuri, kTempuri + "ISMP/%operationName%", Style::Document, "utf-8", 12},
        {"WSIntegracaoRavex", "SiviraFullWebServiceSoap", ravex, ravex + "/%operationName%", Style::Document, "utf-8",
         27},
        {"WSIntegracaoRavex", "SiviraFullWebServiceHttpGet", ravex, "", Style::Rpc, "utf-8", 11},
        {"WSIntegracaoRavex", "SiviraFullWebServiceHttpPost", ravex, "", Style::Rpc, "utf-8", 11},
        {"WSIntegracaoSafeTrace", "LeitorCarnesWS", service("WSIntegracaoSafeTrace", "LeitorCarnesWS").targetNamespace,
         "", Style::Document, "UTF-8", 1},
        {"WS_PamCard", "WSTransacional", service("WS_PamCard", "WSTransacional").targetNamespace, "", Style::Document,
         "", 1},
        {"U_AverbacaoSeguroATM", "ATMWebSvrPortType", "urn:ATMWebSvr", "urn:ATMWebSvr#%operationName%", Style::Rpc,
         "ISO-8859-1", 7},
        {"WS_CEP", "ISDMCep", "urn:U_SDM-ISDMCep", "urn:U_SDM-ISDMCep#%operationName%", Style::Rpc, "utf-8", 9},
        {"WS_MDE", "ISDM", "urn:U_SDM-ISDM", "urn:U_SDM-ISDM#%operationName%", Style::Rpc, "utf-8", 9},
        {"InvoiceCareServices1", "InvoiceCareServicesSoap", kTempuri, kTempuri + "%operationName%", Style::Document,
         "utf-8", 2},
        {"U_RoterizacaoVisilogWS", "VisiLog_Rotas_PRO_WSSoap", kTempuri, kTempuri + "%operationName%",
         Style::Document, "utf-8", 3},
    };
    ASSERT_EQ(runtime.interfaces.size(), std::size(cases));
    std::size_t i = 0;
    for (const InterfaceCase& c : cases) {
        SCOPED_TRACE(std::string(c.unit) + "." + c.name);
        const soap::ServiceInterface* s = runtime.interfaces.all().at(i++);
        EXPECT_EQ(s->unit, c.unit);
        EXPECT_EQ(s->name, c.name);
        EXPECT_EQ(s->targetNamespace, c.targetNamespace);
        EXPECT_EQ(s->soapAction, c.soapAction);
        EXPECT_EQ(s->style, c.style);
        EXPECT_EQ(s->encoding, c.encoding);
        EXPECT_EQ(s->operations.size(), c.operations);
        std::set<std::string> names;
        for (const soap::Operation& op : s->operations)
            EXPECT_TRUE(names.insert(op.name).second) << "twice: " << op.name;
    }
}

TEST_F(LoadedContracts, OperatorAddressesAreStandInsThatNeverResolve)
{
    for (const char* unit : {"WSIntegracaoRavex", "WSIntegracaoSafeTrace", "WS_PamCard"}) {
        for (const soap::ServiceInterface* s : runtime.interfaces.all()) {
            if (s->unit == unit) {
                EXPECT_NE(s->targetNamespace.find(".invalid/"), std::string::npos) << s->targetNamespace;
            }
        }
    }
    EXPECT_TRUE(service("WSIntegracaoRavex", "SiviraFullWebServiceSoap").targetNamespace.ends_with(
        "/sivirafull/Service.asmx"));
    EXPECT_EQ(service("WSIntegracaoRavex", "SiviraFullWebServiceSoap").actionFor("Autenticar"),
              service("WSIntegracaoRavex", "SiviraFullWebServiceSoap").targetNamespace + "/Autenticar");
}

TEST_F(LoadedContracts, OperationsKeepTheInterfaceOrder)
{
    struct OrderCase {
        const char* unit;
        const char* name;
        std::size_t position;
        const char* operation;
    };
    const OrderCase cases[] = {
        {"WSCargas", "ICargas", 0, "GerarEncaixeRetira"},
        {"WSCargas", "ICargas", 1, "AtualizarPLPeObejtoPostalCorreios"},
        {"WSCargas", "ICargas", 28, "AdicionarCarga"},
        {"WSCargas", "ICargas", 100, "AtualizarPrevisaoEntrega"},
        {"WSNFe", "INFe", 33, "VincularNotaFiscal"},
        {"WSCTe", "ICTe", 0, "BuscarAverbacaoCTes"},
        {"WSCTe", "ICTe", 41, "EnviarCTe"},
        {"WSMDFe", "IMDFe", 10, "AtualizarSituacaoMDFeAquaviario"},
        {"ApisulLog", "ISMP", 11, "InserePreSMP"},
        {"WSIntegracaoRavex", "SiviraFullWebServiceSoap", 12, "GravarLog"},
        {"WSIntegracaoRavex", "SiviraFullWebServiceHttpPost", 0, "sgrCancelaProgramacao"},
        {"WSIntegracaoRavex", "SiviraFullWebServiceHttpGet", 10, "CancelarViagemPlanejada"},
        {"WS_CEP", "ISDMCep", 0, "AS_ApplyUpdates"},
        {"WS_CEP", "ISDMCep", 6, "AS_Execute"},
        {"WS_CEP", "ISDMCep", 7, "ConsultaCep"},
        {"WS_MDE", "ISDM", 8, "ConsultaNotasDestinadas"},
        {"U_AverbacaoSeguroATM", "ATMWebSvrPortType", 6, "AddBackMail"},
        {"U_RoterizacaoVisilogWS", "VisiLog_Rotas_PRO_WSSoap", 2, "getRotasPer"},
    };
    for (const OrderCase& c : cases)
        EXPECT_EQ(service(c.unit, c.name).operations.at(c.position).name, c.operation)
            << c.unit << "." << c.name << " #" << c.position;
}

struct SignatureCase {
    const char* unit;
    const char* name;
    const char* operation;
    const char* parameters;
    const char* result; // "" for none
};

TEST_F(LoadedContracts, TellingOperationsWithTheirParametersAndResults)
{
    const SignatureCase cases[] = {
        {"WSCargas", "ICargas", "AdicionarCarga", "cargaIntegracao:CargaIntegracao2", "RetornoOfProtocolosVQbIXuKl2"},
        {"WSCargas", "ICargas", "BuscarCargasPendentesIntegracao",
         "inicio:int, limite:int, codigoIntegracaoTipoOperacao:string, codigoIntegracaoFilial:string",
         "RetornoOfPaginacaoOfProtocolosVQbIXuKl51p1vPsU2"},
        {"WSCargas", "ICargas", "AverbarCarga",
         "protocoloIntegracaoCarga:int, codigoBooking:int, numeroBooking:string, codigoOrdemServico:int, "
         "numeroOrgemServico:string, forma:FormaAverbacaoCTE, novoValorMercadoria:decimal",
         "RetornoOfboolean2"},
        {"WSNFe", "INFe", "EnviarImagemCanhoto",
         "latitude:string, longitude:string, usuario:int, canhoto:int, tokenImagem:string, "
         "dataEntregaNotaCliente:dateTime, chaveNFe:string, numeroNota:int, serieNota:int, cnpjCpfEmissor:string",
         "RetornoOfboolean2"},
        {"WSNFe", "INFe", "EnviarStreamImagemCanhoto", "imagem:base64Binary", "RetornoOfstring2"},
        {"WSNFe", "INFe", "IntegrarNotaFiscal", "tokenXML:TokenNF2", "RetornoOfint2"},
        {"WSNFe", "INFe", "EnvioNFeColeta",
         "numeroOS:string, numeroContainer:string, taraContainer:decimal, listaLacres:ArrayOfstring, "
         "listaChaves:ArrayOfstring",
         "RetornoOfboolean2"},
        {"WSCTe", "ICTe", "BuscarCTes",
         "protocolo:Protocolos2, tipoDocumentoRetorno:TipoDocumentoRetorno, inicio:int, limite:int",
         "RetornoOfPaginacaoOfCTepIzbOyUQ51p1vPsU2"},
        {"WSCTe", "ICTe", "EnviarCTe", "cte:CTe3, protocoloCarga:int", "RetornoOfboolean2"},
        {"WSMDFe", "IMDFe", "AtualizarSituacaoMDFeAquaviario",
         "chaveMDFe:string, statusMDFe:StatusMDFe, protocolo:string, dataEvento:dateTime, "
         "mensagemRetornoSefaz:string, motivo:string",
         "RetornoOfboolean2"},
        {"ApisulLogProd", "ISMP", "InserePontoSMP", "token:int, listPontoSMP:ArrayOfSMPPontoModeloIntegracao, idSMP:long",
         "RetornoInserePontoSMP2"},
        {"ApisulLog", "ISMP", "BuscaListaSMP", "token:int", "RetornoBuscaListaSMP2"},
        {"WSIntegracaoRavex", "SiviraFullWebServiceSoap", "sgrImportarProgramacao",
         "Login:string, Senha:string, CNPJUnidade:string, IdUnidade:int, programacao:programacao",
         "sgrAdicionarProgramacaoResult"},
        {"WSIntegracaoRavex", "SiviraFullWebServiceSoap", "GravarLog",
         "Login:string, Senha:string, Texto:string, Arquivo:string", ""},
        {"WSIntegracaoRavex", "SiviraFullWebServiceSoap", "RetornarNFsEntregues",
         "Login:string, Senha:string, CNPJEmissor:string, viagemFechadas:boolean, periodoHoras:int",
         "ArrayOfNotaEntregue2"},
        {"WSIntegracaoRavex", "SiviraFullWebServiceHttpGet", "CancelarViagem",
         "Login:string, Senha:string, IdViagem:string, Identificador:string, Cnpj:string, Anomalia:string", "Retorno"},
        {"WSIntegracaoRavex", "SiviraFullWebServiceHttpPost", "RetornarStatusVeiculo",
         "Login:string, Senha:string, Placa:string", "StatusVeiculo"},
        {"WSIntegracaoSafeTrace", "LeitorCarnesWS", "xml", "xml:string, codigoEmpresa:string, senha:string", "string"},
        {"WS_PamCard", "WSTransacional", "execute", "arg0:requestTO", "responseTO"},
        {"U_AverbacaoSeguroATM", "ATMWebSvrPortType", "listaErros", "usuario:string, senha:string, codatm:string",
         "string"},
        {"WS_CEP", "ISDMCep", "ConsultaEndereco",
         "pHashAut:string, endereco:string, bairro:string, nome_munic:string, uf:string, limit:int, pInfo:string",
         "CepStructArray"},
        {"WS_MDE", "ISDM", "XmlArmazenado", "grupo:string, chave:string", "unsignedByte"},
        {"InvoiceCareServices1", "InvoiceCareServicesSoap", "ObterListagemNFe",
         "userName:string, Password:string, tipoNfe:int, PeriodoMesAno:string", "ObterListagemNFeResult"},
        {"U_RoterizacaoVisilogWS", "VisiLog_Rotas_PRO_WSSoap", "deletePedidosLote",
         "SeacAut:string, Lote:string, Justificativa:string", "string"},
    };
    for (const SignatureCase& c : cases) {
        SCOPED_TRACE(std::string(c.unit) + "." + c.name + "." + c.operation);
        const soap::Operation* op = service(c.unit, c.name).operation(c.operation);
        ASSERT_NE(op, nullptr);
        EXPECT_TRUE(op->signatureComplete);
        EXPECT_EQ(membersText(op->parameters), c.parameters);
        EXPECT_EQ(op->result ? soap::typeName(*op->result) : "", c.result);
    }
}

TEST_F(LoadedContracts, AverbaATMTakesTheAccountAndFortySixShipmentFields)
{
    const soap::Operation* op = service("U_AverbacaoSeguroATM", "ATMWebSvrPortType").operation("averbaATM");
    ASSERT_NE(op, nullptr);
    ASSERT_EQ(op->parameters.size(), 3u + 46u);
    EXPECT_EQ(op->parameters[2].name, "codatm");
    EXPECT_EQ(op->parameters[3].name, "Serie");
    EXPECT_EQ(op->parameters[27].name, "RGMotorista");
    EXPECT_EQ(op->parameters[48].name, "TipoDeViagem");
    for (const soap::Parameter& p : op->parameters)
        EXPECT_EQ(p.type, soap::TypeRef::of(soap::Kind::Text)) << p.name;
}

TEST_F(LoadedContracts, DocumentWrappersNameResultsAfterTheOperationAndCarryTypeNamespaces)
{
    const soap::Operation* confirmar = service("WSCargas", "ICargas").operation("ConfirmarIntegracaoCarga");
    ASSERT_NE(confirmar, nullptr);
    EXPECT_EQ(confirmar->resultElement, "ConfirmarIntegracaoCargaResult");
    EXPECT_EQ(confirmar->parameters.at(0).typeNamespace, kDataContract + "Dominio.ObjetosDeValor.WebService.Carga");

    const soap::Operation* enviar = service("WSCTe", "ICTe").operation("EnviarCTe");
    EXPECT_EQ(enviar->resultElement, "EnviarCTeResult");
    EXPECT_EQ(enviar->parameters.at(1).typeNamespace, "") << "simple values stay in the message's namespace";

    const soap::Operation* insere = service("ApisulLog", "ISMP").operation("InsereSMP");
    EXPECT_EQ(insere->resultElement, "InsereSMPResult");
    EXPECT_EQ(insere->parameters.at(1).typeNamespace, kDataContract + "ApisulLog.Integracao.Modelo");

    // Operations whose signature is not described still name their result element.
    const soap::Operation* encaixe = service("WSCargas", "ICargas").operation("GerarEncaixeRetira");
    EXPECT_FALSE(encaixe->signatureComplete);
    EXPECT_EQ(encaixe->resultElement, "GerarEncaixeRetiraResult");

    // Outside the WCF services nothing of the kind is registered, except
    // Pamcard's one result element.
    EXPECT_EQ(service("U_AverbacaoSeguroATM", "ATMWebSvrPortType").operation("averbaCTe")->resultElement, "");
    const soap::Operation* autenticar = service("WSIntegracaoRavex", "SiviraFullWebServiceSoap").operation("Autenticar");
    EXPECT_EQ(autenticar->resultElement, "");
    EXPECT_EQ(autenticar->parameters.at(0).typeNamespace, "");
    EXPECT_EQ(service("WS_PamCard", "WSTransacional").operation("execute")->resultElement, "return");
}

TEST_F(LoadedContracts, ArraysCarryTheElementNameOfTheirItems)
{
    const soap::Operation* postal = service("WSCargas", "ICargas").operation("AtualizarPLPeObejtoPostalCorreios");
    ASSERT_NE(postal, nullptr);
    EXPECT_FALSE(postal->signatureComplete);
    ASSERT_EQ(postal->parameters.size(), 1u);
    EXPECT_EQ(postal->parameters[0].name, "postagensCorreios");
    EXPECT_EQ(postal->parameters[0].itemElement, "PostagemCorreios");

    EXPECT_EQ(service("ApisulLogProd", "ISMP").operation("InserePontoSMP")->parameters.at(1).itemElement,
              "SMPPontoModeloIntegracao");
    EXPECT_EQ(service("WSNFe", "INFe").operation("IntegrarNotasFiscais")->parameters.at(1).itemElement, "TokenNF");

    EXPECT_EQ(type("WS_PamCard", "requestTO").properties.at(1).itemElement, "fields");
    const soap::RemotableClass& response = type("WS_PamCard", "responseTO");
    ASSERT_TRUE(response.isArray());
    EXPECT_EQ(*response.item, soap::TypeRef::ofClass("fieldTO"));
    EXPECT_EQ(response.itemElement, "fields");
    EXPECT_EQ(membersText(type("WS_PamCard", "fieldTO").properties), "key:string, value:string");

    const soap::RemotableClass& programacao = type("WSIntegracaoRavex", "programacao");
    EXPECT_EQ(membersText(programacao.properties),
              "nrProgramacao:string, cdProduto:string, vlPeso:decimal, cdTipoCarga:string, "
              "nrCGCCPFLocalCarregamento:string, dtPrevIniCarreg:dateTime, dtPrevFimCarreg:dateTime, "
              "dtConfirmacao:dateTime, destinatarios:ArrayOfDestinatarioProgramacao");
    EXPECT_EQ(programacao.properties.back().itemElement, "DestinatarioProgramacao");

    // Arrays are named "ArrayOf" + their item's XML type.
    const soap::RemotableClass& mdfes = type("WSMDFe", "ArrayOfMDFe");
    EXPECT_EQ(mdfes.xmlName, "ArrayOf" + type("WSMDFe", "MDFe2").xmlName);
}

TEST_F(LoadedContracts, NumberedClassesResolveToTheirXmlNamesAndNamespaces)
{
    const std::string carga = kDataContract + "Dominio.ObjetosDeValor.WebService.Carga";
    const std::string embarcador = kDataContract + "Dominio.ObjetosDeValor.Embarcador.Carga";
    const std::string sgt = kDataContract + "SGT.WebService";

    const soap::RemotableClass& p3 = type("WSCargas", "Protocolos3");
    const soap::RemotableClass& p4 = type("WSCargas", "Protocolos4");
    EXPECT_EQ(p3.xmlName, "Protocolos");
    EXPECT_EQ(p4.xmlName, "Protocolos");
    EXPECT_EQ(p3.xmlNamespace, embarcador);
    EXPECT_EQ(p4.xmlNamespace, carga);
    EXPECT_EQ(membersText(p4.properties),
              "Destinatario:Pessoa2, ParametroIdentificacaoCliente:string, RastreamentoPedido:string, "
              "Remetente:Pessoa2, protocoloIntegracaoCarga:int, protocoloIntegracaoPedido:int");

    auto classNames = [](const std::vector<const soap::RemotableClass*>& found, const char* unit) {
        std::vector<std::string> names;
        for (const soap::RemotableClass* c : found)
            if (c->unit == unit)
                names.push_back(c->className);
        return names;
    };
    EXPECT_EQ(classNames(runtime.types.byXmlType("Protocolos", carga), "WSNFe"), std::vector<std::string>{"Protocolos4"});
    EXPECT_EQ(classNames(runtime.types.byXmlType("Protocolos", embarcador), "WSNFe"),
              std::vector<std::string>{"Protocolos3"});

    // The type and the element derived from it share the XML name.
    EXPECT_EQ(classNames(runtime.types.byXmlType("RetornoOfboolean", sgt), "WSCargas"),
              std::vector<std::string>{"RetornoOfboolean2"});
    EXPECT_EQ(classNames(runtime.types.byXmlElement("RetornoOfboolean", sgt), "WSCargas"),
              std::vector<std::string>{"RetornoOfboolean"});
    EXPECT_EQ(type("WSCargas", "RetornoOfboolean").baseClass, "RetornoOfboolean2");
    EXPECT_TRUE(type("WSCargas", "RetornoOfboolean").properties.empty());
}

TEST_F(LoadedContracts, TransportResultWrappers)
{
    EXPECT_EQ(membersText(type("WSCargas", "RetornoOfboolean2").properties),
              "CodigoMensagem:int, DataRetorno:string, Mensagem:string, Objeto:boolean, Status:boolean");
    EXPECT_EQ(membersText(type("WSCargas", "RetornoOfProtocolosVQbIXuKl2").properties),
              "CodigoMensagem:int, DataRetorno:string, Mensagem:string, Objeto:Protocolos4, Status:boolean");
    const soap::RemotableClass& page = type("WSMDFe", "PaginacaoOfMDFeUBGeyIFJ2");
    EXPECT_EQ(membersText(page.properties), "Itens:ArrayOfMDFe, NumeroTotalDeRegistro:int");
    EXPECT_EQ(page.properties[0].itemElement, "MDFe");
    EXPECT_EQ(type("WSMDFe", "RetornoOfPaginacaoOfMDFeUBGeyIFJ51p1vPsU2").properties.at(3).type,
              soap::TypeRef::ofClass("PaginacaoOfMDFeUBGeyIFJ2"));
}

TEST_F(LoadedContracts, RiskManagementWrappersAndRequests)
{
    struct ClassCase {
        const char* className;
        const char* base;
        const char* properties;
    };
    const ClassCase cases[] = {
        {"RetornoModelo2", "", "MensagensErro:ArrayOfRetornoMensagem, TransacaoOk:boolean"},
        {"RetornoMensagemModelo2", "RetornoModelo2",
         "MensagensAviso:ArrayOfRetornoMensagem, MensagensSucesso:ArrayOfRetornoMensagem"},
        {"RetornoMensagem2", "", "Codigo:int, Mensagem:string"},
        {"RetornoInsereSMP2", "RetornoMensagemModelo2", "AnoSMP:short, IdSMP:long, NumeroSMP:int"},
        {"BaseModeloIntegracao2", "", ""},
        {"SMPModeloIntegracao2", "BaseModeloIntegracao2",
         "AnoSMP:short, CNPJEmbarcador:string, CNPJTransportadora:string, DataInicioViagem:dateTime, "
         "DocumentoControle:string, IdEmitenteEmbarcador:int, IdEmitenteTransportadora:int, IdRota:int, "
         "IdSMP:long, IdTipoOperacao:short, Manifesto:string, Motoristas:ArrayOfMotoristaModeloIntegracao, "
         "NomeRota:string, NomeSolicitante:string, NumeroSMP:int, Observacao:string, "
         "Pontos:ArrayOfSMPPontoModeloIntegracao, Rastreadores:ArrayOfRastreadorModeloIntegracao, Status:string, "
         "Veiculos:ArrayOfVeiculoModeloIntegracao"},
    };
    for (const char* unit : {"ApisulLogProd", "ApisulLog"}) {
        for (const ClassCase& c : cases) {
            SCOPED_TRACE(std::string(unit) + "." + c.className);
            const soap::RemotableClass& t = type(unit, c.className);
            EXPECT_EQ(t.baseClass, c.base);
            EXPECT_TRUE(t.propertiesKnown);
            EXPECT_EQ(membersText(t.properties), c.properties);
            EXPECT_EQ(t.xmlNamespace, kDataContract + "ApisulLog.Integracao.Modelo");
        }
        EXPECT_EQ(type(unit, "RetornoModelo2").properties.at(0).itemElement, "RetornoMensagem");
        EXPECT_EQ(type(unit, "PreSMPModeloIntegracao2").baseClass, "BaseModeloIntegracao2");
        EXPECT_FALSE(type(unit, "PreSMPModeloIntegracao2").propertiesKnown);
    }
}

TEST_F(LoadedContracts, TheTwoRiskManagementCopiesAreDistinctTypesWithTheSameXmlNames)
{
    const auto copies = runtime.interfaces.named("ISMP");
    ASSERT_EQ(copies.size(), 2u);
    EXPECT_EQ(copies[0]->unit, "ApisulLogProd");
    EXPECT_EQ(copies[1]->unit, "ApisulLog");
    EXPECT_EQ(copies[0]->operations, copies[1]->operations);

    const auto inserts = runtime.types.byXmlType("RetornoInsereSMP", kDataContract + "ApisulLog.Integracao.Modelo");
    ASSERT_EQ(inserts.size(), 2u);
    EXPECT_NE(inserts[0], inserts[1]);
    EXPECT_EQ(inserts[0]->unit, "ApisulLogProd");
    EXPECT_EQ(inserts[1]->unit, "ApisulLog");
    EXPECT_EQ(inserts[0]->properties, inserts[1]->properties);
    EXPECT_EQ(runtime.types.ofUnit("ApisulLogProd").size(), runtime.types.ofUnit("ApisulLog").size());
}

TEST_F(LoadedContracts, AddressLookupStructuresAndTheirArrays)
{
    const soap::RemotableClass& cep = type("WS_CEP", "CepStruct");
    EXPECT_EQ(cep.xmlName, "CepStruct");
    EXPECT_EQ(cep.xmlNamespace, "urn:ActionWebService");
    EXPECT_EQ(membersText(cep.properties),
              "cod_munic:string, cep:string, endereco:string, uf:string, nome_munic:string, bairro:string");
    const soap::RemotableClass& ceps = type("WS_CEP", "CepStructArray");
    EXPECT_EQ(ceps.xmlNamespace, "urn:U_SDM");
    EXPECT_EQ(*ceps.item, soap::TypeRef::ofClass("CepStruct"));

    EXPECT_EQ(membersText(type("WS_MDE", "NFeStruct").properties),
              "chave:string, situacao:string, serie:string, dtautorizacao:string, dtemissao:string, "
              "dtcancelamento:string, docdestinatario:string, nomedestinatario:string, cnpj:string, nnf:int, "
              "codnf:int, xmldestinatario:string, eventos:int, email:string");
}

TEST_F(LoadedContracts, EveryClassThatAContractNamesIsRegisteredInItsUnit)
{
    auto check = [this](const std::string& unit, const soap::TypeRef& t, const std::string& usedBy) {
        if (t.kind == soap::Kind::Class) {
            EXPECT_NE(runtime.types.byClass(unit, t.className), nullptr) << unit << ": " << usedBy;
        }
    };
    for (const soap::ServiceInterface* s : runtime.interfaces.all()) {
        for (const soap::Operation& op : s->operations) {
            for (const soap::Parameter& p : op.parameters)
                check(s->unit, p.type, op.name + "." + p.name);
            if (op.result)
                check(s->unit, *op.result, op.name);
        }
    }
    for (const services::ContractUnit& unit : services::contractUnits()) {
        for (const soap::RemotableClass* c : runtime.types.ofUnit(unit.name)) {
            for (const soap::Property& p : c->properties)
                check(unit.name, p.type, c->className + "." + p.name);
            if (c->item)
                check(unit.name, *c->item, c->className);
        }
    }
}

TEST_F(LoadedContracts, BankSlipFieldLists)
{
    const CamposBoletoJSON& campos = contracts.camposBoleto();
    EXPECT_EQ(campos.titulo.size(), 59u);
    EXPECT_EQ(campos.impressao.size(), 1u);
    EXPECT_EQ(campos.cedente.size(), 11u);
    EXPECT_EQ(campos.conta.size(), 10u);
    EXPECT_EQ(campos.convenio.size(), 15u);

    const TDeDadosParaJSON* valor = campos.titulo.find("VALOR");
    ASSERT_NE(valor, nullptr);
    EXPECT_EQ(valor->NomeColunaDataSet, "VALOR");
    EXPECT_EQ(valor->NomeColunaAPI, "TituloValor");
    EXPECT_EQ(valor->TipoDoCampoJSON, TJSONTipoCampo::tpMoney);
    EXPECT_EQ(campos.titulo.find("CODIGO_PROTESTO")->NomeColunaAPI, "titulocodprotesto");
    EXPECT_EQ(campos.titulo.entries().back().mapping->TipoDoCampoJSON, TJSONTipoCampo::tpBoolean);
    EXPECT_EQ(campos.titulo.entries().back().key, "hibrido");

    // Mappings without a column share the empty key and keep their order.
    std::vector<std::string> semColuna;
    for (const auto& e : campos.titulo.entries())
        if (e.key.empty())
            semColuna.push_back(e.mapping->NomeColunaAPI);
    ASSERT_EQ(semColuna.size(), 26u);
    EXPECT_EQ(semColuna.front(), "TituloCodDesconto");
    EXPECT_EQ(semColuna.back(), "TituloTipoCobranca");

    const TDeDadosParaJSON* impressao = campos.impressao.find("TIPO_IMPRESSAO_PLUGBOLETO");
    ASSERT_NE(impressao, nullptr);
    EXPECT_EQ(impressao->NomeColunaDataSet, "TIPO_IMPRESSAO_PLUGBOLETO");
    EXPECT_EQ(impressao->NomeColunaAPI, "TipoImpressao");
    EXPECT_EQ(impressao->TipoDoCampoJSON, TJSONTipoCampo::tpInteger);

    struct KeyCase {
        const TListaCamposJSON& lista;
        const char* key;
        TJSONTipoCampo kind;
    };
    const KeyCase keys[] = {
        {campos.cedente, "CedenteCPFCNPJ", TJSONTipoCampo::tpString},
        {campos.conta, "ContaValidacaoAtiva", TJSONTipoCampo::tpBoolean},
        {campos.convenio, "Conta", TJSONTipoCampo::tpInteger},
        {campos.convenio, "ConvenioDensidaDeRemessa", TJSONTipoCampo::tpInteger},
        {campos.convenio, "ConvenioNossoNumeroBanco", TJSONTipoCampo::tpBoolean},
    };
    for (const KeyCase& k : keys) {
        const TDeDadosParaJSON* m = k.lista.find(k.key);
        ASSERT_NE(m, nullptr) << k.key;
        EXPECT_EQ(m->TipoDoCampoJSON, k.kind) << k.key;
        // The key lives in the list only; the mapping carries just the kind.
        EXPECT_EQ(m->NomeColunaDataSet, "") << k.key;
        EXPECT_EQ(m->NomeColunaAPI, "") << k.key;
    }
}

// Everything that a load registers, to compare two loads.
std::vector<std::string> snapshot(const soap::Runtime& runtime)
{
    std::vector<std::string> lines;
    for (const soap::ServiceInterface* s : runtime.interfaces.all()) {
        lines.push_back(s->unit + " " + s->name + " " + s->targetNamespace + " " + s->soapAction);
        for (const soap::Operation& op : s->operations)
            lines.push_back("  " + op.name + "(" + membersText(op.parameters) + ")" + op.resultElement);
    }
    for (const services::ContractUnit& unit : services::contractUnits()) {
        for (const soap::RemotableClass* c : runtime.types.ofUnit(unit.name))
            lines.push_back(c->unit + " " + c->className + " " + c->xmlNamespace + " " + c->xmlName + " {"
                            + membersText(c->properties) + "}");
    }
    return lines;
}

TEST(ContractsLifecycle, ReleaseLeavesNothingAndASecondLoadRegistersTheSameSet)
{
    soap::Runtime runtime;
    std::vector<std::string> first;
    {
        services::Contracts contracts(runtime);
        first = snapshot(runtime);
        EXPECT_EQ(runtime.interfaces.size(), 16u);
    }
    EXPECT_TRUE(runtime.empty());
    {
        services::Contracts contracts(runtime);
        EXPECT_EQ(snapshot(runtime), first);
    }
    EXPECT_TRUE(runtime.empty());
}

TEST(ContractsLifecycle, ReleaseKeepsWhatOtherUnitsRegistered)
{
    soap::Runtime runtime;
    soap::ServiceInterface other;
    other.unit = "SomeOtherUnit";
    other.name = "ICargas";
    runtime.interfaces.add(other);
    {
        services::Contracts contracts(runtime);
        EXPECT_EQ(runtime.interfaces.named("ICargas").size(), 2u);
    }
    EXPECT_EQ(runtime.interfaces.size(), 1u);
    EXPECT_EQ(runtime.interfaces.all().at(0)->unit, "SomeOtherUnit");
}

// A unit whose tables name what they do not define is refused as a whole.
TEST(ContractTables, AnInconsistentUnitRegistersNothing)
{
    using namespace services;
    static constexpr SignatureRow kSignatures[] = {{"Ping", "x:Missing", "string"}};
    static constexpr InterfaceRow kInterfaces[] = {
        {"IBroken", "urn:x", "", soap::Style::Rpc, "", nullptr, kSignatures}};
    static constexpr ClassRow kClasses[] = {{"Present", nullptr, nullptr, "a:string"}};
    const ClassTables classes[] = {{kClasses}};

    soap::Runtime runtime;
    try {
        registerUnit(runtime, {"Broken", kInterfaces, "", "urn:x", classes});
        ADD_FAILURE() << "accepted";
    } catch (const std::logic_error& e) {
        EXPECT_NE(std::string(e.what()).find("Missing"), std::string::npos) << e.what();
    }
    EXPECT_TRUE(runtime.empty());

    static constexpr SignatureRow kStray[] = {{"NotInTheOrder", "", "string"}};
    static constexpr InterfaceRow kOrdered[] = {{"IOrdered", "urn:x", "", soap::Style::Rpc, "", "A B", kStray}};
    EXPECT_THROW(registerUnit(runtime, {"Ordered", kOrdered, "", "urn:x", {}}), std::logic_error);
    EXPECT_TRUE(runtime.empty());

    static constexpr ClassRow kBadBase[] = {{"Child", nullptr, nullptr, "", "NoSuchBase"}};
    const ClassTables badBase[] = {{kBadBase}};
    EXPECT_THROW(registerUnit(runtime, {"BadBase", {}, "", "urn:x", badBase}), std::logic_error);
    EXPECT_TRUE(runtime.empty());
}

} // namespace
