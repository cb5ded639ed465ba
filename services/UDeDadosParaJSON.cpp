#include "UDeDadosParaJSON.h"

#include <span>

namespace {

using enum TJSONTipoCampo;

struct Campo {
    const char* coluna; // "" when the mapping has no dataset column
    TJSONTipoCampo tipo;
    const char* chaveAPI;
};

struct CampoPorChave {
    const char* chaveAPI;
    TJSONTipoCampo tipo;
};

constexpr Campo kTitulo[] = {
    {"LOCAL_PAGAMENTO", tpString, "TituloLocalPagamento"},
    {"CONTA_CORRENTE_DEFAULT", tpString, "CedenteContaNumero"},
    {"DIGITO_CONTA_CORRENTE_DEFAULT", tpString, "CedenteContaNumeroDV"},
    {"ID_ESPECIE_COBRANCA", tpString, "CedenteConvenioNumero"},
    {"CODIGO_BANCO", tpString, "CedenteContaCodigoBanco"},
    {"CNPJ_CLIENTE", tpString, "SacadoCPFCNPJ"},
    {"EMAIL_FINANCEIRO", tpString, "SacadoEmail"},
    {"ENDERECO_NUMERO_PLUGBOLETO", tpString, "SacadoEnderecoNumero"},
    {"BAIRRO", tpString, "SacadoEnderecoBairro"},
    {"CEP", tpString, "SacadoEnderecoCep"},
    {"CIDADE", tpString, "SacadoEnderecoCidade"},
    {"COMPLEMENTO_CEDENTE", tpString, "SacadoEnderecoComplemento"},
    {"ENDERECO", tpString, "SacadoEnderecoLogradouro"},
    {"SacadoEnderecoPais", tpString, "SacadoEnderecoPais"},
    {"UF", tpString, "SacadoEnderecoUf"},
    {"NOME_CLIENTE", tpString, "SacadoNome"},
    {"SacadoTelefone", tpString, "SacadoTelefone"},
    {"SacadoCelular", tpString, "SacadoCelular"},
    {"DATA_EMISSAO", tpString, "TituloDataEmissao"},
    {"DATA_VENCIMENTO", tpString, "TituloDataVencimento"},
    {"NUMERO_TITULO_BANCO", tpString, "TituloNossoNumero"},
    {"NUMERO_TITULO", tpString, "TituloNumeroDocumento"},
    {"VALOR", tpMoney, "TituloValor"},
    {"ACEITE_COBRANCA", tpString, "TituloAceite"},
    {"TituloDocEspecie", tpString, "TituloDocEspecie"},
    {"", tpString, "TituloCodDesconto"},
    {"DATA_DESCONTO", tpString, "TituloDataDesconto"},
    {"DESCONTO", tpString, "TituloValorDescontoTaxa"},
    {"", tpString, "TituloCodDesconto2"},
    {"", tpString, "TituloDataDesconto2"},
    {"", tpString, "TituloValorDescontoTaxa2"},
    {"", tpString, "TituloCodigoJuros"},
    {"", tpString, "TituloDataJuros"},
    {"", tpString, "TituloValorJuros"},
    {"TituloCodigoMulta", tpString, "TituloCodigoMulta"},
    {"TituloDataMulta", tpString, "TituloDataMulta"},
    {"MULTA", tpString, "TituloValorMultaTaxa"},
    {"CODIGO_PROTESTO", tpString, "titulocodprotesto"},
    {"DIAS_PROTESTO", tpString, "TituloPrazoProtesto"},
    {"", tpString, "TituloCodBaixaDevolucao"},
    {"", tpString, "TituloPrazoBaixa"},
    {"", tpString, "TituloSacadorAvalista"},
    {"", tpString, "TituloSacadorAvalistaEndereco"},
    {"", tpString, "TituloSacadorAvalistaCidade"},
    {"", tpString, "TituloSacadorAvalistaCEP"},
    {"", tpString, "TituloSacadorAvalistaUF"},
    {"", tpString, "TituloInscricaoSacadorAvalista"},
    {"", tpString, "TituloEmissaoBoleto"},
    {"", tpString, "TituloCategoria"},
    {"", tpString, "TituloPostagemBoleto"},
    {"", tpString, "TituloCodEmissaoBloqueto"},
    {"", tpString, "TituloOutrosAcrescimos"},
    {"", tpString, "TituloInformacoesAdicionais"},
    {"", tpString, "TituloInstrucoes"},
    {"", tpString, "TituloParcela"},
    {"", tpString, "TituloVariacaoCarteira"},
    {"", tpString, "TituloCodigoReferencia"},
    {"", tpString, "TituloTipoCobranca"},
    {"hibrido", tpBoolean, "hibrido"},
};

constexpr CampoPorChave kCedente[] = {
    {"CedenteRazaoSocial", tpString},         {"CedenteNomeFantasia", tpString},
    {"CedenteCPFCNPJ", tpString},             {"CedenteEnderecoLogradouro", tpString},
    {"CedenteEnderecoNumero", tpString},      {"CedenteEnderecoComplemento", tpString},
    {"CedenteEnderecoBairro", tpString},      {"CedenteEnderecoCEP", tpString},
    {"CedenteEnderecoCidadeIBGE", tpString},  {"CedenteTelefone", tpString},
    {"CedenteEmail", tpString},
};

constexpr CampoPorChave kConta[] = {
    {"ContaCodigoBanco", tpString},        {"ContaAgencia", tpString},
    {"ContaAgenciaDV", tpString},          {"ContaNumero", tpString},
    {"ContaNumeroDV", tpString},           {"ContaTipo", tpString},
    {"ContaCodigoBeneficiario", tpString}, {"ContaCodigoEmpresa", tpString},
    {"ContaValidacaoAtiva", tpBoolean},    {"ContaImpressaoAtualizada", tpBoolean},
};

constexpr CampoPorChave kConvenio[] = {
    {"ConvenioNumero", tpString},
    {"ConvenioDescricao", tpString},
    {"ConvenioCarteira", tpString},
    {"ConvenioEspecie", tpString},
    {"ConvenioPadraoCNAB", tpString},
    {"ConvenioReiniciarDiariamente", tpBoolean},
    {"ConvenioNumeroRemessa", tpString},
    {"ConvenioUtilizaVan", tpBoolean},
    {"Conta", tpInteger},
    {"ConvenioDensidaDeRemessa", tpInteger},
    {"ConvenioApiId", tpString},
    {"ConvenioApiKey", tpString},
    {"ConvenioApiSecret", tpString},
    {"ConvenioEstacao", tpString},
    {"ConvenioNossoNumeroBanco", tpBoolean},
};

// Keyed by the dataset column, or by the empty key when there is none.
void preencheTitulo(TListaCamposJSON& lista)
{
    for (const Campo& c : kTitulo)
        lista.add(c.coluna, std::make_unique<TDeDadosParaJSON>(c.coluna, c.tipo, c.chaveAPI));
}

// Keyed by the JSON key; the mapping itself carries only the kind.
void preenchePorChave(TListaCamposJSON& lista, std::span<const CampoPorChave> campos)
{
    for (const CampoPorChave& c : campos)
        lista.add(c.chaveAPI, std::make_unique<TDeDadosParaJSON>("", c.tipo, ""));
}

} // namespace

void TListaCamposJSON::add(std::string key, std::unique_ptr<TDeDadosParaJSON> mapping)
{
    entries_.push_back({std::move(key), std::move(mapping)});
}

const TDeDadosParaJSON* TListaCamposJSON::find(const std::string& key) const
{
    for (const Entry& e : entries_)
        if (e.key == key)
            return e.mapping.get();
    return nullptr;
}

std::unique_ptr<CamposBoletoJSON> criaCamposBoletoJSON()
{
    auto campos = std::make_unique<CamposBoletoJSON>();
    preencheTitulo(campos->titulo);
    campos->impressao.add("TIPO_IMPRESSAO_PLUGBOLETO",
                          std::make_unique<TDeDadosParaJSON>("TIPO_IMPRESSAO_PLUGBOLETO", tpInteger, "TipoImpressao"));
    preenchePorChave(campos->cedente, kCedente);
    preenchePorChave(campos->conta, kConta);
    preenchePorChave(campos->convenio, kConvenio);
    return campos;
}
