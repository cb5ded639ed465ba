#include "Grants.h"

#include "ErpDatabase.h"

#include <array>
#include <cstring>

namespace erpdb {

namespace {

// The rows of the companies the login may see (VELTA.EMPRESAS_PERMITIDAS),
// and of the titles of those companies.
#define VELTA_OWN_COMPANIES "CODIGO_EMPRESA IN (SELECT CODIGO_EMPRESA FROM VELTA.EMPRESAS_PERMITIDAS)"
#define VELTA_OWN_TITLES                                                                                          \
    "SEQUENCIAL_TITULO_PAGAR IN (SELECT SEQUENCIAL_TITULO_PAGAR FROM VELTA_FIN.TITULO_PAGAR WHERE " \
    VELTA_OWN_COMPANIES ")"

// VELTA_USER is what the ERP's programs enable after logon: it reads what the
// reports, lookups and error window read, writes the session's own key lists
// and parameters, and clears the accounting inconsistencies once the error
// window has listed them. The accounts, their roles and passwords and the
// companies of other users are the administrator's alone.
constexpr std::array kGrants = std::to_array<TableGrant>({
    {kPublic, "temp", "VELTA$CLAUSULA_IN", kReadWrite},
    {kPublic, "temp", "VELTA$VELTA_SESSION", kReadWrite},
    {kPublic, "temp", "ORA_ROUTINES", kSelect},
    {kPublic, "temp", "ORA_PRIVATE_TABLES", kSelect},
    {kRole, "VELTA", "EMPRESAS_PERMITIDAS", kSelect},
    {kRole, "VELTA", "PARAMETRO_SISTEMA", kSelect},
    {kRole, "VELTA", "MENSAGEM_ERRO", kSelect},
    {kRole, "VELTA_FIS", "EMPRESA", kSelect},
    {kRole, "VELTA_FIS", "CONTA_CONTABIL", kSelect},
    {kRole, "VELTA_FIS", "INCONSISTENCIA_CONTABILIZACAO", kSelect | kDelete},
    {kRole, "VELTA_VEN", "ENTIDADE", kSelect},
    {kRole, "VELTA_MAT", "FORNECEDOR", kSelect},
    {kRole, "VELTA_FIN", "BANCO", kSelect},
    {kRole, "VELTA_FIN", "CONTA_BANCARIA", kSelect},
    {kRole, "VELTA_FIN", "ESPECIE_TITULO", kSelect},
    {kRole, "VELTA_FIN", "ESPECIE_TITULO_USUARIO", kSelect},
    {kRole, "VELTA_FIN", "INDICE", kSelect},
    {kRole, "VELTA_FIN", "MOVIMENTO_INDICE", kSelect},
    {kRole, "VELTA_FIN", "TIPO_BAIXA", kSelect},
    {kRole, "VELTA_FIN", "TITULO_PAGAR", kSelect},
    {kRole, "VELTA_FIN", "PAGAMENTO_TITULO", kSelect},
    {kRole, "VELTA_FIN", "PAGAMENTO_FATURA", kSelect},
    {kRole, "VELTA_FIN", "ITEM_PAGAMENTO_ELETRONICO", kSelect},
    {kRole, "VELTA_FIN", "TITULO_PAGAR_MODALIDADE", kSelect},
    {kRole, "VELTA_FIN", "CUSTO_TITULO_PAGAR", kSelect},
});

// A login sees the titles, bank accounts and payments of its own companies
// only, and its own species: the same rows the report's statement keeps.
constexpr std::array kRowLimits = std::to_array<RowLimit>({
    {"VELTA_FIN", "TITULO_PAGAR", VELTA_OWN_COMPANIES},
    {"VELTA_FIN", "CONTA_BANCARIA", VELTA_OWN_COMPANIES},
    {"VELTA_FIN", "PAGAMENTO_TITULO", VELTA_OWN_TITLES},
    {"VELTA_FIN", "PAGAMENTO_FATURA", VELTA_OWN_TITLES},
    {"VELTA_FIN", "ITEM_PAGAMENTO_ELETRONICO", VELTA_OWN_TITLES},
    {"VELTA_FIN", "TITULO_PAGAR_MODALIDADE", VELTA_OWN_TITLES},
    {"VELTA_FIN", "CUSTO_TITULO_PAGAR", VELTA_OWN_TITLES},
    {"VELTA_FIN", "ESPECIE_TITULO_USUARIO", "USUARIO = ORA_USER()"},
});

#undef VELTA_OWN_TITLES
#undef VELTA_OWN_COMPANIES

bool same(const char* a, const QString& b)
{
    return b.compare(QLatin1String(a), Qt::CaseInsensitive) == 0;
}

} // namespace

std::span<const TableGrant> tableGrants()
{
    return kGrants;
}

std::span<const RowLimit> rowLimits()
{
    return kRowLimits;
}

bool holdsPrivilege(const QSet<QString>& roles, const QString& schema, const QString& table, Privilege privilege)
{
    for (const TableGrant& g : kGrants) {
        if ((g.privileges & privilege) && same(g.schema, schema) && same(g.table, table)
            && (std::strcmp(g.grantee, kPublic) == 0 || roles.contains(QString::fromLatin1(g.grantee))))
            return true;
    }
    return false;
}

QString rowLimitView(const RowLimit& limit)
{
    return QLatin1String(limit.schema) + QLatin1Char('$') + QLatin1String(limit.table);
}

} // namespace erpdb
