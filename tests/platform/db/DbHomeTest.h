#pragma once

// The fixture of the database-layer tests that run on both homes: a small
// payables database (titles, payments, suppliers, ledger accounts) made the
// same on the embedded database and on a PostgreSQL server, and helpers to
// run Oracle statements through the driver and read their rows as text.
//
// Rows print dates as yyyy-mm-dd[ hh:mm:ss], numbers with up to ten
// significant digits and NULL as NULL.

#include "platform/db/Error.h"
#include "tests/support/TestHome.h"

#include <gtest/gtest.h>

#include <QString>

#include <memory>
#include <string>
#include <vector>

namespace testsupport {

inline const char* const kEmbeddedTables = R"(
CREATE TABLE VELTA_FIN.TITULO_PAGAR (
  SEQUENCIAL_TITULO_PAGAR NUMBER(10), CODIGO_EMPRESA NUMBER, NUMERO_TITULO VARCHAR2(20) NOT NULL,
  CODIGO_FORNECEDOR NUMBER, CODIGO_FAVORECIDO NUMBER, SEQUENCIAL_ESPECIE_TITULO NUMBER,
  DATA_EMISSAO DATE, DATA_VENCIMENTO DATE, DATA_VENCIMENTO_ORIGINAL DATE, DATA_BAIXA DATE,
  VALOR NUMBER, ABATIMENTO NUMBER, OBSERVACAO VARCHAR2(200), SITUACAO_APROVACAO CHAR(1),
  ORIGEM VARCHAR2(2));
CREATE TABLE VELTA_FIN.PAGAMENTO_TITULO (
  SEQUENCIAL_TITULO_PAGAR NUMBER, DATA DATE, VALOR_LIQUIDO NUMBER, CODIGO_TIPO_BAIXA NUMBER);
CREATE TABLE VELTA_FIN.PAGAMENTO_FATURA (
  SEQUENCIAL_TITULO_PAGAR NUMBER, DATA DATE, VALOR_LIQUIDO NUMBER, CODIGO_TIPO_BAIXA NUMBER);
CREATE TABLE VELTA_FIN.TIPO_BAIXA (CODIGO_TIPO_BAIXA NUMBER, TIPO CHAR(1));
CREATE TABLE VELTA_FIN.ESPECIE_TITULO (SEQUENCIAL_ESPECIE_TITULO NUMBER, CODIGO_ESPECIE VARCHAR2(5));
CREATE TABLE VELTA_MAT.FORNECEDOR (
  CODIGO_FORNECEDOR NUMBER PRIMARY KEY, RAZAO_SOCIAL VARCHAR2(60) NOT NULL, CGC VARCHAR2(14),
  CGC_MATRIZ VARCHAR2(14), CODIGO_CONTA_CONTABIL NUMBER, CONTA_CORRENTE_FORNECEDOR VARCHAR2(20), LOGO BLOB);
CREATE TABLE VELTA_FIS.CONTA_CONTABIL (CODIGO_CONTA_CONTABIL NUMBER, DESCRICAO VARCHAR2(60));
)";

// The title's key is a whole-number column as the ERP's server holds its keys
// (NUMBER(10) -> bigint); the other numbers stay numeric.
inline const char* const kServerTables = R"(
CREATE TABLE velta_fin.titulo_pagar (
  sequencial_titulo_pagar bigint, codigo_empresa numeric, numero_titulo varchar(20) NOT NULL,
  codigo_fornecedor numeric, codigo_favorecido numeric, sequencial_especie_titulo numeric,
  data_emissao timestamp(0), data_vencimento timestamp(0), data_vencimento_original timestamp(0),
  data_baixa timestamp(0), valor numeric, abatimento numeric, observacao varchar(200),
  situacao_aprovacao char(1), origem varchar(2));
CREATE TABLE velta_fin.pagamento_titulo (
  sequencial_titulo_pagar numeric, data timestamp(0), valor_liquido numeric, codigo_tipo_baixa numeric);
CREATE TABLE velta_fin.pagamento_fatura (
  sequencial_titulo_pagar numeric, data timestamp(0), valor_liquido numeric, codigo_tipo_baixa numeric);
CREATE TABLE velta_fin.tipo_baixa (codigo_tipo_baixa numeric, tipo char(1));
CREATE TABLE velta_fin.especie_titulo (sequencial_especie_titulo numeric, codigo_especie varchar(5));
CREATE TABLE velta_mat.fornecedor (
  codigo_fornecedor numeric PRIMARY KEY, razao_social varchar(60) NOT NULL, cgc varchar(14),
  cgc_matriz varchar(14), codigo_conta_contabil numeric, conta_corrente_fornecedor varchar(20), logo bytea);
CREATE TABLE velta_fis.conta_contabil (codigo_conta_contabil numeric, descricao varchar(60));
)";

// The rows go in through the driver itself, as the same Oracle text on both homes.
inline const char* const kRows[] = {
    "insert into velta_mat.fornecedor values (10, 'ACME Ltda', '111', NULL, 500, '1234', NULL)",
    "insert into velta_mat.fornecedor values (20, 'Beta SA', '222', '111', NULL, NULL, NULL)",
    "insert into velta_fis.conta_contabil values (500, 'Fornecedores')",
    "insert into velta_fin.especie_titulo values (1, 'DP')",
    "insert into velta_fin.tipo_baixa values (1, 'N')",
    "insert into velta_fin.tipo_baixa values (2, 'N')",
    "insert into velta_fin.tipo_baixa values (3, 'V')",
    // title 2 names supplier 99, which has no row; title 3 was issued at 10:30
    "insert into velta_fin.titulo_pagar values (1, 1, 'T-1', 10, NULL, 1, to_date('01/01/2024'),"
    " to_date('31/01/2024'), to_date('31/01/2024'), NULL, 100, 0, 'obs um', 'A', 'NE')",
    "insert into velta_fin.titulo_pagar values (2, 1, 'T-2', 99, NULL, 1, to_date('02/01/2024'),"
    " to_date('09/01/2024'), to_date('09/01/2024'), to_date('19/01/2024'), 50.25, 5, NULL, 'A', 'NE')",
    "insert into velta_fin.titulo_pagar values (3, 2, 'T-3', 20, NULL, 1,"
    " to_date('04/01/2024 10:30', 'DD/MM/YYYY HH24:MI'), to_date('08/02/2024'), to_date('08/02/2024'), NULL,"
    " 70, 0, NULL, 'A', 'CO')",
    "insert into velta_fin.pagamento_titulo values (1, to_date('09/01/2024'), 30, 1)",
    "insert into velta_fin.pagamento_titulo values (2, to_date('19/01/2024'), 45, 1)",
    "insert into velta_fin.pagamento_fatura values (3, to_date('24/01/2024'), 20, 2)",
    "insert into velta_fin.pagamento_fatura values (3, to_date('25/01/2024'), 7, 3)",
};

using Row = std::vector<std::string>;
using Rows = std::vector<Row>;

inline std::string text(const db::Variant& v)
{
    if (v.isEmptyOrNull())
        return "NULL";
    if (v.isNumeric())
        return QString::number(v.toDouble(), 'g', 10).toStdString();
    return v.toString().toStdString();
}

inline db::BoundParam number(const char* name, double value)
{
    return db::BoundParam{QString::fromLatin1(name), db::ParamType::Float, db::Variant::fromDouble(value)};
}

inline db::BoundParam textParam(const char* name, const QString& value)
{
    return db::BoundParam{QString::fromLatin1(name), db::ParamType::Text, db::Variant::fromString(value)};
}

// A date parameter; `days` counts from 30/12/1899 (01/01/2024 is day 45292).
inline db::BoundParam dateParam(const char* name, double days)
{
    return db::BoundParam{QString::fromLatin1(name), db::ParamType::DateTime, db::Variant::fromDateTime(days)};
}

// A layer database of the test's own on each home, holding the tables and
// rows above.
class DbHomeTest : public ::testing::TestWithParam<Home> {
protected:
    void SetUp() override
    {
        try {
            home_ = std::make_unique<TestHome>(GetParam(), TestHome::Options{TestHome::Holds::LayerTables});
        } catch (const std::exception& e) {
            FAIL() << e.what();
        }
        home_->runNative(kEmbeddedTables, kServerTables);
        for (const char* sql : kRows)
            run(sql);
    }

    db::Connection& connection() { return home_->connection(); }
    bool onServer() const { return GetParam() == Home::Server; }

    Rows run(const std::string& sql, const std::vector<db::BoundParam>& params = {})
    {
        return rowsOf(*connection().execute(QString::fromStdString(sql), params));
    }

    static Rows rowsOf(db::Cursor& cursor)
    {
        Rows rows;
        std::vector<db::Variant> row;
        while (cursor.fetch(row)) {
            Row r;
            for (const db::Variant& v : row)
                r.push_back(text(v));
            rows.push_back(r);
        }
        return rows;
    }

    // The message of the error `sql` raises, "" when it runs.
    std::string errorOf(const std::string& sql, const std::vector<db::BoundParam>& params = {})
    {
        try {
            run(sql, params);
        } catch (const db::Error& e) {
            return e.message().toStdString();
        }
        return "";
    }

    // The Oracle code of the error `sql` raises, 0 when it runs.
    int errorCode(const std::string& sql, const std::vector<db::BoundParam>& params = {})
    {
        try {
            run(sql, params);
        } catch (const db::Error& e) {
            return e.oracleCode();
        }
        return 0;
    }

    std::unique_ptr<TestHome> home_;
};

} // namespace testsupport
