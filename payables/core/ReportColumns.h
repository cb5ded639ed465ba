#pragma once

// The catalogue of the report's columns: every column the statement puts out
// under a name, in its order, with what the outputs need to know of it. The
// CSV and the workbook list the columns from here, the totals engine and the
// layouts' totals rows sum the columns it marks as totals, in its order.
// A new total column is one entry here (with its place among the totals)
// plus its positions in the two layouts' column tables.

#include <array>
#include <cstddef>

namespace payables {

enum class ColumnKind {
    Text,
    Date,
    Amount, // money, two decimals
    Whole,  // counts, codes and keys
};

struct ReportColumn {
    const char* name;     // as the statement names it
    const char* caption;  // as the totals head it; empty for a column not summed
    ColumnKind kind;
    int total = -1;       // its place among the totals; -1: not summed
};

// The statement's output columns that name something, in order: the six
// unnamed parameter columns left out.
inline constexpr std::array<ReportColumn, 31> kReportColumns{{
    {"TIPO", "", ColumnKind::Text},
    {"APROVACAO", "", ColumnKind::Text},
    {"CODIGO_EMPRESA", "", ColumnKind::Whole},
    {"ESPECIE", "", ColumnKind::Text},
    {"NUMERO_TITULO", "", ColumnKind::Text},
    {"DATA_EMISSAO", "", ColumnKind::Date},
    {"DATA_VENCIMENTO", "", ColumnKind::Date},
    {"DATA_VENCIMENTO_ORIGINAL", "", ColumnKind::Date},
    {"CHAVE", "", ColumnKind::Whole},
    {"CODIGO_INDICE", "", ColumnKind::Whole},
    {"FAVORECIDO", "", ColumnKind::Text},
    {"FAVORECIDOS", "", ColumnKind::Text},
    {"VALORS", "", ColumnKind::Amount},
    {"TIPO_BAIXA", "", ColumnKind::Whole},
    {"DATA_LIQUIDACAO", "", ColumnKind::Date},
    {"VALOR_BRUTO", "Bruto", ColumnKind::Amount, 6},
    {"ACRESCIMO", "Acréscimo", ColumnKind::Amount, 7},
    {"DESCONTO", "Desconto", ColumnKind::Amount, 8},
    {"VALOR", "", ColumnKind::Amount},
    {"RETORNO", "", ColumnKind::Whole},
    {"OBSERVACAO", "", ColumnKind::Text},
    {"CONTA_FORNECEDOR", "", ColumnKind::Text},
    {"DIA_ATRASO", "", ColumnKind::Whole},
    {"VALOR_ATUALIZADO", "Atualizado", ColumnKind::Amount, 5},
    {"VALOR_ABERTO", "Pendente", ColumnKind::Amount, 2},
    {"VALOR_LIQUIDO", "Liquidado", ColumnKind::Amount, 9},
    {"VALOR_TITULO", "Valor", ColumnKind::Amount, 1},
    {"QTDE_TITULO", "Quantidade", ColumnKind::Whole, 0},
    {"BANCO_PAGFOR", "", ColumnKind::Text},
    {"VALOR_ACRESCIMOS", "Acréscimos", ColumnKind::Amount, 3},
    {"VALOR_DESCONTOS", "Descontos", ColumnKind::Amount, 4},
}};

namespace columns_detail {
constexpr int countTotals()
{
    int n = 0;
    for (const ReportColumn& c : kReportColumns)
        n += c.total >= 0 ? 1 : 0;
    return n;
}
} // namespace columns_detail

inline constexpr int kTotalCount = columns_detail::countTotals();

// The summed columns in the order of the totals, as the layouts' totals rows
// and the workbook's "Totais" sheet list them.
inline constexpr std::array<const ReportColumn*, kTotalCount> kTotals = [] {
    std::array<const ReportColumn*, kTotalCount> out{};
    for (const ReportColumn& c : kReportColumns)
        if (c.total >= 0)
            out[static_cast<std::size_t>(c.total)] = &c;
    return out;
}();

// Where the title count stands among the totals (it is whole).
inline constexpr int kQuantidade = 0;
static_assert(kTotals[kQuantidade]->kind == ColumnKind::Whole);

} // namespace payables
