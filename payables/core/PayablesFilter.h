#pragma once

// The filters of the payables report as plain values: what the filter window
// shows in its controls and what velta-report takes as options. The run
// works from these alone, so it needs no widgets.

#include <QDate>
#include <QString>

#include <array>
#include <cstdint>
#include <optional>

namespace payables {

// The values follow the order of the window's radio groups and combo.
enum class Periodo { Baixa = 0, Emissao = 1, Vencimento = 2 };
enum class Situacao { Pendentes = 0, Liquidados = 1, Todos = 2 };
enum class Quebra { Fornecedor = 0, Data = 1, ContaFornecedor = 2 };
enum class Aprovacao { Aprovados = 0, Pendentes = 1, Ambos = 2 };
enum class PagFor { Todos = 0, Enviados = 1, NaoEnviados = 2 };

// The title origins in the order of the window's check boxes, with their
// codes in TITULO_PAGAR.ORIGEM.
inline constexpr int kOrigemCount = 7;
inline constexpr std::array<char, kOrigemCount> kOrigemCodes = {'A', 'T', 'O', 'L', 'M', 'D', 'P'};

struct PayablesFilter {
    std::optional<QDate> dataInicial;
    std::optional<QDate> dataFinal;
    std::optional<QDate> dataBase;      // none: the server's date
    QString empresas;                   // branch list, one company code per line
    double empresaLocal = 0;            // 0: every local company
    QString empresaLocalTexto;          // as the local-company list shows it
    QString matriz;                     // parent company CNPJ
    QString fornecedor;                 // supplier CNPJ, as typed
    QString banco = QStringLiteral("0");
    QString especie;
    QString indice = QStringLiteral("0");
    // The index caption beside the index field; none: looked up from `indice`.
    std::optional<QString> legendaIndice;
    PagFor pagFor = PagFor::Todos;
    Periodo periodo = Periodo::Vencimento;
    std::array<bool, kOrigemCount> origens = {false, false, true, true, true, true, false};
    bool imprimeObservacoes = false;
    Situacao situacao = Situacao::Pendentes;
    Quebra quebra = Quebra::Fornecedor;
    Aprovacao aprovacao = Aprovacao::Aprovados;
    // 1: the party of a title is its payee when it has one (payee mode).
    int visualizaFornecedorFavorecido = 0;
};

// The approval choice that a situation imposes, if any: settled titles are
// always approved ones, and "Todos" lists both approval states.
std::optional<Aprovacao> aprovacaoImposta(Situacao situacao);

// A whole number typed in a code field or on a line of the branch list; 0
// when the text is none.
int32_t codigoOuZero(const QString& text);

} // namespace payables
