// The Oracle dialect on both homes: the names and kinds of result columns,
// the rows that Oracle statements return, DML, outer joins, errors and the
// report's statement, on the embedded database and on a PostgreSQL server
// through the same driver contract. A case that must differ says why.
//
// Checks of the embedded emitter's own text (the SQLite it writes, how it
// numbers parameters, blocks and SET ROLE as calls of its stand-ins) run on
// the embedded home only, on attached in-memory schemas where dates are days
// since 30/12/1899 (01/01/2024 is day 45292). Both homes run with
// NLS_NUMERIC_CHARACTERS ',.' and NLS_DATE_FORMAT 'DD/MM/YYYY'.

#include "DbHomeTest.h"

#include "platform/db/Error.h"
#include "platform/db/sqlite/OracleTranslator.h"

#include <QRandomGenerator>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <variant>
#include <vector>

using db::FieldKind;
using db::sqlite::Translation;
using testsupport::dateParam;
using testsupport::number;
using testsupport::Row;
using testsupport::Rows;
using testsupport::textParam;

namespace {

// ---- stand-ins of the database side's functions ----

void standInUser(sqlite3_context* ctx, int, sqlite3_value**)
{
    // The text is a literal that lives as long as the program, so SQLITE_STATIC lets SQLite keep
    // the pointer without a copy, and -1 makes it measure the length up to the terminator.
    sqlite3_result_text(ctx, "TESTE", -1, SQLITE_STATIC);
}

// The one role password the stand-in accepts, made anew for every run.
const QString& rolePassword()
{
    static const QString password = QStringLiteral("R%1").arg(QRandomGenerator::global()->generate64(), 0, 36).toUpper();
    return password;
}

// ORA_SET_ROLE(role, password): accepts rolePassword() only.
void standInSetRole(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    // Only the second argument decides; the role name in argv[0] is not looked at. SQLite returns
    // a null pointer for an SQL NULL, so the null test has to come before fromUtf8 and a NULL
    // password is refused like a wrong one. A match yields 1, which is the row
    // SetRoleIsNeverCacheableAndBindsItsPassword expects.
    const char* given = reinterpret_cast<const char*>(sqlite3_value_text(argv[1]));
    if (!given || QString::fromUtf8(given) != rolePassword())
        sqlite3_result_error(ctx, "ORA-01979: senha ausente ou inválida para a atribuição", -1);
    else
        sqlite3_result_int(ctx, 1);
}

// VALOR_ABERTO(title, date): a fixed open value per title.
void standInOpenValue(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    // The date in argv[1] is not read, so the result depends on the title alone: 1 gives 70, 2
    // gives 0, 3 gives 50 and a key outside the map gives 0. Title 2 is in the map although its
    // value equals the fallback, which keeps the fixture's three titles together in one place.
    static const std::map<long long, double> open = {{1, 70}, {2, 0}, {3, 50}};
    const auto it = open.find(sqlite3_value_int64(argv[0]));
    sqlite3_result_double(ctx, it == open.end() ? 0 : it->second);
}

// Stands in for routines whose result no embedded test looks at. It reads none of its arguments,
// so SetUp can register it with 0, 1 and 2 of them. A SELECT of such a call still returns one row,
// holding NULL.
void standInNull(sqlite3_context* ctx, int, sqlite3_value**)
{
    sqlite3_result_null(ctx);
}

// Serves the two routines without arguments that must yield a number, TEST_GET_EMPRESA and
// TEST_VISUALIZA.
void standInOne(sqlite3_context* ctx, int, sqlite3_value**)
{
    sqlite3_result_int(ctx, 1);
}

// ---- the fixture database ----

// The tables and rows; the key list and the routines' dictionary are the
// test homes' own (embeddedLayerDictionary), run after these.
const char* const kSchema = R"(
ATTACH ':memory:' AS VELTA;
ATTACH ':memory:' AS VELTA_FIN;
ATTACH ':memory:' AS VELTA_MAT;
ATTACH ':memory:' AS VELTA_FIS;
CREATE TABLE VELTA_FIN.TITULO_PAGAR (
  SEQUENCIAL_TITULO_PAGAR NUMBER, CODIGO_EMPRESA NUMBER, NUMERO_TITULO VARCHAR2(20) NOT NULL,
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
  CODIGO_FORNECEDOR NUMBER, RAZAO_SOCIAL VARCHAR2(60) NOT NULL, CGC VARCHAR2(14), CGC_MATRIZ VARCHAR2(14),
  CODIGO_CONTA_CONTABIL NUMBER, CONTA_CORRENTE_FORNECEDOR VARCHAR2(20), LOGO BLOB);
CREATE TABLE VELTA_FIS.CONTA_CONTABIL (CODIGO_CONTA_CONTABIL NUMBER, DESCRICAO VARCHAR2(60));

INSERT INTO VELTA_MAT.FORNECEDOR VALUES
  (10, 'ACME Ltda', '111', NULL, 500, '1234', NULL),
  (20, 'Beta SA', '222', '111', NULL, NULL, NULL);
INSERT INTO VELTA_FIS.CONTA_CONTABIL VALUES (500, 'Fornecedores');
INSERT INTO VELTA_FIN.ESPECIE_TITULO VALUES (1, 'DP');
INSERT INTO VELTA_FIN.TIPO_BAIXA VALUES (1, 'N'), (2, 'N'), (3, 'V');
-- title 2 names supplier 99, which has no row
INSERT INTO VELTA_FIN.TITULO_PAGAR VALUES
  (1, 1, 'T-1', 10, NULL, 1, 45292, 45322, 45322, NULL, 100, 0, 'obs um', 'A', 'NE'),
  (2, 1, 'T-2', 99, NULL, 1, 45293, 45300, 45300, 45310, 50, 5, NULL, 'A', 'NE'),
  (3, 2, 'T-3', 20, NULL, 1, 45295, 45330, 45330, NULL, 70, 0, NULL, 'A', 'CO');
INSERT INTO VELTA_FIN.PAGAMENTO_TITULO VALUES (1, 45300, 30, 1), (2, 45310, 45, 1);
INSERT INTO VELTA_FIN.PAGAMENTO_FATURA VALUES (3, 45315, 20, 2), (3, 45316, 7, 3);
)";

using BindValue = std::variant<std::monostate, double, std::string>;
using Binds = std::map<std::string, BindValue>;   // keys upper case
// Rows of the embedded part print numbers as %.10g and dates as their days.

class OracleTranslator : public ::testing::Test {
protected:
    // The steps build on each other: connection, functions, tables, routine dictionary, then the
    // catalog that translate() works with. Each ASSERT leaves only the function it stands in, so
    // one that fails inside define() does not stop SetUp itself; GoogleTest still skips the test
    // body after a fatal failure here, and TearDown runs all the same.
    void SetUp() override
    {
        // Every connection to :memory: opens a database of its own, so each test starts from the
        // rows of kSchema. Indexes, inserts and deletes made by one test cannot reach another.
        ASSERT_EQ(sqlite3_open(":memory:", &db_), SQLITE_OK);
        db::sqlite::registerOracleFunctions(db_);
        define("ORA_USER", 0, standInUser);
        define("ORA_SET_ROLE", 2, standInSetRole);
        // The TEST_ names must agree with the names the routine dictionary gives.
        // AnonymousBlockBecomesOneStatementPerStep, for example, expects VELTA.SET_NLS_PARAMETERS
        // to come out as TEST_SET_NLS(). The argument count matters just as much, since SQLite
        // looks a function up by name and count together.
        define("TEST_VALOR_ABERTO", 2, standInOpenValue);
        define("TEST_OBS", 2, standInNull);
        define("TEST_GET_EMPRESA", 0, standInOne);
        define("TEST_SET_EMPRESA", 1, standInNull);
        define("TEST_SET_NLS", 0, standInNull);
        define("TEST_VISUALIZA", 0, standInOne);
        char* error = nullptr;
        // sqlite3_exec runs the whole script and stops at the first statement that fails. The
        // message after << is evaluated only when the assertion fails, so the null pointer left by
        // a successful run is never streamed.
        ASSERT_EQ(sqlite3_exec(db_, kSchema, nullptr, nullptr, &error), SQLITE_OK) << error;
        ASSERT_EQ(sqlite3_exec(db_, testsupport::embeddedLayerDictionary(), nullptr, nullptr, &error), SQLITE_OK) << error;
        // Made last, when the tables and the dictionary exist, so whatever the catalog looks up on
        // this connection is already there.
        catalog_ = db::sqlite::makeSqliteCatalog(db_);
    }
    // The catalog was made on this connection and goes first, so it never refers to a closed one.
    // The order also matters to SQLite: sqlite3_close refuses to close a connection that still has
    // unfinalized statements.
    void TearDown() override
    {
        catalog_.reset();
        sqlite3_close(db_);
    }

    // Registers a scalar function: the callback goes in the function slot, while the aggregate
    // step and final callbacks, the user data and the destructor stay null. SQLITE_UTF8 is given
    // without SQLITE_DETERMINISTIC, so SQLite makes no assumption that equal arguments give equal
    // results.
    void define(const char* name, int argc, void (*fn)(sqlite3_context*, int, sqlite3_value**))
    {
        ASSERT_EQ(sqlite3_create_function_v2(db_, name, argc, SQLITE_UTF8, nullptr, fn, nullptr, nullptr, nullptr),
                  SQLITE_OK);
    }

    // Translates without running anything. A statement the translator refuses surfaces as a
    // db::Error, which statementError() turns into text and which other callers let through to
    // GoogleTest.
    Translation translate(const std::string& oracle)
    {
        return db::sqlite::translate(QString::fromStdString(oracle), *catalog_);
    }

    // Runs every statement of the translation; returns the rows of the last.
    Rows run(const std::string& oracle, const Binds& binds = {})
    {
        // The whole text is translated before its first statement runs, so a block with a
        // translation error leaves the tables untouched.
        const Translation t = translate(oracle);
        Rows rows;
        // Every statement gets the same binds and picks the names it needs. The rows are
        // overwritten on each pass, so the rows of earlier steps in a block are dropped; a block
        // that ends in a DELETE returns none.
        for (const auto& statement : t.statements)
            rows = execute(statement, binds);
        return rows;
    }

    // Prepares one translated statement, binds its values by position, steps it to the end and
    // returns its rows as text. Problems are recorded with ADD_FAILURE or EXPECT rather than
    // ASSERT, because the ASSERT macros contain a plain return and cannot stand in a function that
    // returns a value.
    Rows execute(const db::sqlite::TranslatedStatement& statement, const Binds& binds)
    {
        sqlite3_stmt* stmt = nullptr;
        // Kept in a variable because constData() points into it, and the failure messages further
        // down print the same text again.
        const QByteArray sql = statement.sql.toUtf8();
        if (sqlite3_prepare_v2(db_, sql.constData(), -1, &stmt, nullptr) != SQLITE_OK) {
            ADD_FAILURE() << "prepare: " << sqlite3_errmsg(db_) << "\n" << sql.constData();
            // After a failed prepare SQLite leaves stmt null, so nothing needs finalizing on this
            // way out.
            return {};
        }
        // Values the translation carries itself, such as the role and password of SET ROLE. Like
        // the loop over paramNames, this one counts from ?1, so a statement must use one list or
        // the other: with both filled, the second loop would overwrite the first one's slots. SET
        // ROLE keeps to this by having no parameter names.
        for (std::size_t k = 0; k < statement.fixedValues.size(); ++k) {
            const QByteArray value = statement.fixedValues[k].toUtf8();
            // SQLite numbers parameters from 1, hence k + 1. SQLITE_TRANSIENT makes it copy the
            // bytes at once, which is necessary because value is destroyed at the end of each
            // pass, before the statement is stepped.
            EXPECT_EQ(sqlite3_bind_text(stmt, static_cast<int>(k) + 1, value.constData(), -1, SQLITE_TRANSIENT), SQLITE_OK);
        }
        for (std::size_t k = 0; k < statement.paramNames.size(); ++k) {
            // An exact lookup, which works because both sides are upper case: the translation
            // reports :Chave as CHAVE, and the keys of Binds have to be written that way too.
            const auto it = binds.find(statement.paramNames[k].toStdString());
            if (it == binds.end()) {
                // The missing name fails the test but the loop goes on, so several missing names
                // are all reported in one run. The slot stays unbound, and SQLite reads it as
                // NULL.
                ADD_FAILURE() << "unbound parameter " << statement.paramNames[k].toStdString();
                continue;
            }
            const int index = static_cast<int>(k) + 1;
            // Stays SQLITE_OK for the third alternative of BindValue: a std::monostate matches
            // neither get_if below, nothing is bound, and the parameter is NULL. That is how a
            // test passes NULL on purpose.
            int rc = SQLITE_OK;
            if (const double* d = std::get_if<double>(&it->second))
                rc = sqlite3_bind_double(stmt, index, *d);
            else if (const std::string* s = std::get_if<std::string>(&it->second))
                rc = sqlite3_bind_text(stmt, index, s->c_str(), -1, SQLITE_TRANSIENT);
            EXPECT_EQ(rc, SQLITE_OK) << "binding " << statement.paramNames[k].toStdString() << ": "
                                     << sqlite3_errmsg(db_) << "\n" << sql.constData();
        }
        Rows rows;
        int rc;
        // Each step yields one row until SQLite reports SQLITE_DONE. The last code outlives the
        // loop, so the check after it can tell a normal end from a run-time error. Statements
        // without a result, such as DELETE, go straight to SQLITE_DONE and leave rows empty.
        while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
            Row row;
            for (int c = 0; c < sqlite3_column_count(stmt); ++c)
                row.push_back(cell(stmt, c));
            rows.push_back(row);
        }
        // The message is read before the statement is finalized, while it still describes the
        // failed step. Rows collected before the failure are returned all the same; the recorded
        // failure is what marks the test.
        if (rc != SQLITE_DONE)
            ADD_FAILURE() << "step: " << sqlite3_errmsg(db_) << "\n" << sql.constData();
        sqlite3_finalize(stmt);
        return rows;
    }

    // Turns a value into the text that the expected rows are written in. NULL gets its own case
    // because sqlite3_column_text returns a null pointer for it, from which no std::string can be
    // built. The type is asked for before the value is read, since a conversion by SQLite may
    // change what sqlite3_column_type reports.
    static std::string cell(sqlite3_stmt* stmt, int c)
    {
        switch (sqlite3_column_type(stmt, c)) {
        case SQLITE_NULL:
            return "NULL";
        case SQLITE_INTEGER:
        case SQLITE_FLOAT: {
            char buffer[64];
            // Integers and floats share this path, so 1 stored as an integer and 1.0 stored as a
            // float both print as 1, and the expectations need not care how SQLite held the
            // number. Ten significant digits also hide binary noise: 0.1 + 0.2 prints as 0.3. A
            // number beyond ten digits before the point would be rounded and written with an
            // exponent.
            std::snprintf(buffer, sizeof buffer, "%.10g", sqlite3_column_double(stmt, c));
            return buffer;
        }
        default:
            return reinterpret_cast<const char*>(sqlite3_column_text(stmt, c));
        }
    }

    // The error a statement raises in its translation or when its steps run
    // without parameters ("" when none).
    std::string statementError(const std::string& oracle)
    {
        // Errors arise at two times: the translator throws for what it can see in the text, and
        // SQLite reports the rest while stepping. Both come back as one string here, so a test
        // need not know which of the two refused the statement.
        try {
            for (const auto& statement : translate(oracle).statements) {
                // Stops at the first failing statement, so later steps of a block do not run. The
                // temporary QByteArray lives until the end of the full expression, which covers
                // the whole call to stepError().
                if (std::string error = stepError(statement.sql.toUtf8().constData()); !error.empty())
                    return error;
            }
        } catch (const db::Error& e) {
            return e.message().toStdString();
        }
        return "";
    }

    // Runs one statement for its error alone: rows are stepped over, and parameters stay unbound,
    // so they read as NULL.
    std::string stepError(const char* sql)
    {
        sqlite3_stmt* stmt = nullptr;
        int rc = sqlite3_prepare_v2(db_, sql, -1, &stmt, nullptr);
        // One condition covers both stages. SQLITE_OK from the prepare leads to the first step,
        // SQLITE_ROW to the next one, and SQLITE_DONE or an error ends the loop. When the prepare
        // itself failed, the loop is skipped and sqlite3_finalize gets a null pointer, which it
        // accepts as a no-op.
        while (rc == SQLITE_OK || rc == SQLITE_ROW)
            rc = sqlite3_step(stmt);
        sqlite3_finalize(stmt);
        return rc == SQLITE_DONE ? "" : sqlite3_errmsg(db_);
    }

    // Null until SetUp opens it. TearDown may then still run safely, as sqlite3_close does nothing
    // for a null pointer.
    sqlite3* db_ = nullptr;
    std::unique_ptr<db::sqlite::Catalog> catalog_;
};
// The part of a result column that the tests compare, taken either from a translation or from an
// open cursor. Having plain members and no constructor, it can be written in the case tables as
// {"VALOR", kFloat}.
struct Column {
    std::string name;
    FieldKind kind;
};

// EXPECT_EQ on two vectors of Column needs this, since std::vector compares element by element
// with ==. Names are compared byte by byte, so letter case counts: the quoted alias "Num" must
// come back as Num, whereas an unquoted one must come back in upper case.
bool operator==(const Column& a, const Column& b)
{
    return a.name == b.name && a.kind == b.kind;
}

// GoogleTest finds this operator when it prints a failed comparison, so a mismatch reads as
// VALOR:Float instead of a dump of bytes.
std::ostream& operator<<(std::ostream& os, const Column& c)
{
    // Indexed by the numeric value of FieldKind, so the names must stand in the order of its
    // enumerators. A kind added to FieldKind needs its name here as well, or the index runs past
    // the array.
    static const char* const names[] = {"Unknown", "Text", "Float", "Integer", "DateTime", "Blob"};
    return os << c.name << ":" << names[static_cast<int>(c.kind)];
}

// Takes the columns of the last statement, the same one whose rows run() returns. The list of
// statements must not be empty.
std::vector<Column> columnsOf(const Translation& t)
{
    std::vector<Column> out;
    for (const auto& c : t.statements.back().columns)
        out.push_back(Column{c.name.toStdString(), c.kind});
    return out;
}

constexpr FieldKind kText = FieldKind::Text;
constexpr FieldKind kFloat = FieldKind::Float;
constexpr FieldKind kDate = FieldKind::DateTime;

// The overload for an executed statement reads what the driver reports once the parameters are
// bound. That is the difference from the overload for a Translation: a selected parameter such as
// :DATA_INICIAL is a DateTime here when bound with a date, but Unknown in a bare translation.
std::vector<Column> columnsOf(db::Cursor& cursor)
{
    std::vector<Column> out;
    for (const db::ColumnInfo& c : cursor.columns())
        out.push_back(Column{c.name.toStdString(), c.kind});
    return out;
}

// ==== on both homes ====

class DialectOnBothHomes : public testsupport::DbHomeTest {};

// ---- result column names and kinds ----

TEST_P(DialectOnBothHomes, NamesAndKindsOfResultColumns)
{
    // One statement with the columns it must report. Names and kinds are compared in order, so
    // both a missing column and a swapped pair fail.
    struct Case {
        const char* why;
        const char* sql;
        // Some kinds follow from arithmetic: a date minus a date is a number of days and therefore
        // Float, while a date plus 30 stays a DateTime. A NULL has no kind of its own and takes
        // one from elsewhere: in select null x, 1 y ... union all select sysdate, null, column X
        // becomes DateTime through the second branch and Y stays Float through the first.
        std::vector<Column> columns;
        // Empty by default, so a case without parameters ends after its columns. A case that
        // selects a parameter must bind it, because the value decides the kind that is reported.
        std::vector<db::BoundParam> params = {};
    };
    // An unaliased expression is named after its own text, in upper case and without blanks
    // outside literals: to_char(t.codigo_empresa, '09') gives TO_CHAR(T.CODIGO_EMPRESA,'09'). A
    // selected parameter keeps its colon, as in :DATA_INICIAL. Only a quoted alias keeps its
    // letter case and accents.
    const Case cases[] = {
        {"declared types; unquoted alias upper case, quoted alias as written",
         "select t.valor, t.data_emissao emissao, t.numero_titulo \"Num\" from velta_fin.titulo_pagar t",
         {{"VALOR", kFloat}, {"EMISSAO", kDate}, {"Num", kText}}},
        {"SYSDATE with a quoted alias", "SELECT SYSDATE \"Data\" FROM DUAL", {{"Data", kDate}}},
        {"USER under the alias USER", "select user \"USER\" from dual", {{"USER", kText}}},
        {"package function without parentheses",
         "select VELTA.PKG_VELTA.Get_Empresa EMPRESA from dual", {{"EMPRESA", kFloat}}},
        {"standalone function in parentheses",
         "select /* PRG# 4778 */\n       (velta.visualiza_fornecedor_favorecid) visualiza\n  from dual",
         {{"VISUALIZA", kFloat}}},
        {"unaliased expression: its text upper case without blanks",
         "select to_char(t.codigo_empresa, '09') from velta_fin.titulo_pagar t",
         {{"TO_CHAR(T.CODIGO_EMPRESA,'09')", kText}}},
        {"SELECT * expands the columns",
         "select * from velta_fis.conta_contabil", {{"CODIGO_CONTA_CONTABIL", kFloat}, {"DESCRICAO", kText}}},
        {"T.* beside an expression",
         "select c.*, 1 um from velta_fis.conta_contabil c",
         {{"CODIGO_CONTA_CONTABIL", kFloat}, {"DESCRICAO", kText}, {"UM", kFloat}}},
        {"NVL, DECODE and date arithmetic",
         "select nvl(t.data_baixa, :d) d1, decode(t.valor, null, 0, t.valor) d2,"
         " t.data_vencimento - t.data_emissao prazo, t.data_emissao + 30 venc, :d - t.data_emissao dias"
         " from velta_fin.titulo_pagar t",
         {{"D1", kDate}, {"D2", kFloat}, {"PRAZO", kFloat}, {"VENC", kDate}, {"DIAS", kFloat}},
         {dateParam("D", 45300)}},
        {"UNION ALL: a NULL column takes the kind of a later branch",
         "select null x, 1 y from dual union all select sysdate, null from dual", {{"X", kDate}, {"Y", kFloat}}},
        {"scalar sub-query",
         "select (select max(p.data) from velta_fin.pagamento_titulo p"
         " where p.sequencial_titulo_pagar = t.sequencial_titulo_pagar) ultimo from velta_fin.titulo_pagar t",
         {{"ULTIMO", kDate}}},
        {"inline view column",
         "select v.total, v.primeira from (select sum(valor) total, min(data_emissao) primeira"
         " from velta_fin.titulo_pagar) v",
         {{"TOTAL", kFloat}, {"PRIMEIRA", kDate}}},
        {"CASE takes the first non-null result",
         "select case when valor > 0 then null else data_emissao end c from velta_fin.titulo_pagar",
         {{"C", kDate}}},
        {"ROWID is text", "select rowid, razao_social from velta_mat.fornecedor",
         {{"ROWID", kText}, {"RAZAO_SOCIAL", kText}}},
        {"a parameter as a column: the kind it is bound with", "select :data_inicial, :n from dual",
         {{":DATA_INICIAL", kDate}, {":N", kFloat}}, {dateParam("DATA_INICIAL", 45300), number("N", 1)}},
        {"COUNT(*) is a number", "select count(*) from dual", {{"COUNT(*)", kFloat}}},
        {"unaliased columns and expressions, SYSDATE, USER, an analytic count and a parameter",
         "select t.numero_titulo, t.valor * 2, data_emissao emissao, count(*) over () total, sysdate, user, :p"
         " from velta_fin.titulo_pagar t",
         {{"NUMERO_TITULO", kText}, {"T.VALOR*2", kFloat}, {"EMISSAO", kDate}, {"TOTAL", kFloat},
          {"SYSDATE", kDate}, {"USER", kText}, {":P", kFloat}},
         {number("P", 1)}},
        {"session-private table", "select numero, data, caracter from velta.clausula_in",
         {{"NUMERO", kFloat}, {"DATA", kDate}, {"CARACTER", kText}}},
        {"BLOB", "select logo from velta_mat.fornecedor", {{"LOGO", FieldKind::Blob}}},
        {"concatenation, TRUNC of a date and of a number",
         "select 'a' || 1 texto, trunc(sysdate) hoje, trunc(1.5) n from dual",
         {{"TEXTO", kText}, {"HOJE", kDate}, {"N", kFloat}}},
        {"lookup wrapper: quoted labels of an inline view",
         "SELECT * FROM (\nselect Codigo_Banco \"Código\", razao_social \"Razão Social\" from velta_mat.fornecedor"
         " f, (select 1 codigo_banco from dual))\n/* Clausula WHERE */\n/* Clausula ORDER BY */\n"
         "ORDER BY \"Razão Social\"",
         {{"Código", kFloat}, {"Razão Social", kText}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // The statement is executed but none of its rows are read here, so tables without rows
        // serve as well as full ones. The text goes through fromUtf8 because some labels carry
        // accents. An exception is not caught in this loop: it ends the test, and the cases after
        // it do not run.
        EXPECT_EQ(columnsOf(*connection().execute(QString::fromUtf8(c.sql), c.params)), c.columns);
    }
}

// `inner` inside `depth` times `open` ... `close`.
std::string nested(const std::string& open, const std::string& inner, const std::string& close, int depth)
{
    // Grows from the inside out. With open "(select ", inner "1", close " from dual)" and depth 2,
    // the first pass gives (select 1 from dual) and the second (select (select 1 from dual) from
    // dual). Depth 0 returns inner unchanged. The tests call it with 100 levels, which must work,
    // and with 101, which must raise ORA-00036.
    std::string text = inner;
    for (int i = 0; i < depth; ++i)
        text = open + text + close;
    return text;
}
// ---- rows of Oracle statements ----

TEST_P(DialectOnBothHomes, OracleSemantics)
{
    // One statement, what is bound to it, and every row it must return. Rows are compared in
    // order, so a statement that returns several rows needs an ORDER BY, or a view whose order is
    // itself the point of the case.
    struct Case {
        const char* why;
        // A std::string, unlike in the column cases, because the deeply nested statements are put
        // together with nested() at run time.
        std::string sql;
        // An empty QString bound as text must act as NULL, as the cases for :t and for the
        // switched-off :f filter show. A text bound against a NUMBER column is read with the
        // session's decimal comma: '50,25' finds the title whose value is 50.25.
        std::vector<db::BoundParam> params;
        // Cells are texts: NULL for a null, 2024-01-15 for a date at midnight and 2099-12-31
        // 18:00:00 when there is a time of day. The rows belong to the homes' own data, not to
        // kSchema: title 2 is worth 50.25 here, so the sum is 100 + 50.25 + 70 = 220.25, while
        // kSchema gives it 50.
        Rows rows;
    };
    // Several cases fail if numbers are handled as plain binary doubles. 1.005 is stored slightly
    // below its written value and would round to 1.00 instead of 1.01, and 0.29 * 100 comes out
    // just under 29 and would truncate to 28. Halves go away from zero, so -2.5 becomes -3. In the
    // nested open-value case, title 1 gives 70, then 70 - 67 = 3, and title 3 has 50 open; title 3
    // itself gives 50 - 67 = -17, a title that does not exist, and so 0.
    const Case cases[] = {
        {"DECODE matches NULL with NULL", "select decode(null, null, 'a', 'b') from dual", {}, {{"a"}}},
        {"DECODE without a match and without default", "select decode(3, 1, 'um', 2, 'dois') from dual", {},
         {{"NULL"}}},
        {"DECODE on a column and a parameter",
         "select decode(t.situacao_aprovacao, 'A', 'APROVADOS', 'NÃO APROVADOS') from velta_fin.titulo_pagar t"
         " where t.sequencial_titulo_pagar = :s",
         {number("S", 1)}, {{"APROVADOS"}}},
        {"|| reads NULL as empty, and NULLs only give NULL", "select 'x' || null, null || null from dual", {},
         {{"x", "NULL"}}},
        {"'' is NULL", "select nvl('', 'vazio'), count(*) from dual where '' is null", {}, {{"vazio", "1"}}},
        {"LIKE is case-sensitive",
         "select count(*) from velta_mat.fornecedor where razao_social like 'acme%'", {}, {{"0"}}},
        {"LIKE matches the written case",
         "select razao_social from velta_mat.fornecedor where razao_social like 'ACME%'", {}, {{"ACME Ltda"}}},
        {"LIKE with ESCAPE",
         "select count(*) from dual where 'a_b' like 'a\\_b' escape '\\' and 'axb' not like 'a\\_b' escape '\\'",
         {}, {{"1"}}},
        {"number masks with a blank sign position",
         "select to_char(7, '09'), to_char(10, '00000000') from dual", {}, {{" 07", " 00000010"}}},
        {"TRUNC of a number and of a date",
         "select trunc(10.567, 2), trunc(to_date('15/01/2024') + 0.75) from dual", {}, {{"10.56", "2024-01-15"}}},
        {"a time of day late in a century", "select to_date('31/12/2099') + 0.75 from dual", {},
         {{"2099-12-31 18:00:00"}}},
        {"date minus date in days", "select to_date('15/01/2024') - to_date('01/01/2024') from dual", {},
         {{"14"}}},
        {"division is exact", "select 5 / 2 from dual", {}, {{"2.5"}}},
        {"division by a negative number, and by NULL", "select 7 / -2, 1 / 4, 1 / null from dual", {},
         {{"-3.5", "0.25", "NULL"}}},
        {"a date plus or minus days, negative ones too",
         "select to_date('01/01/2024') + 1.5, to_date('01/01/2024') - -1, 2 + to_date('01/01/2024'),"
         " to_date('31/12/9999') - 1, to_date('01/01/0001') + 0 from dual",
         {}, {{"2024-01-02 12:00:00", "2024-01-02", "2024-01-03", "9999-12-30", "0001-01-01"}}},
        {"text parameter compared with a DATE column",
         "select numero_titulo from velta_fin.titulo_pagar where data_emissao = :d", {textParam("D", QStringLiteral("01/01/2024"))},
         {{"T-1"}}},
        {"text parameter compared with a NUMBER column",
         "select numero_titulo from velta_fin.titulo_pagar where valor = :v", {textParam("V", QStringLiteral("50,25"))},
         {{"T-2"}}},
        {"text parameters in BETWEEN on dates",
         "select count(*) from velta_fin.titulo_pagar where data_vencimento between :a and :b",
         {textParam("A", QStringLiteral("01/01/2024")), textParam("B", QStringLiteral("31/01/2024"))}, {{"2"}}},
        {"text values in an IN list on a NUMBER column",
         "select count(*) from velta_fin.titulo_pagar where sequencial_titulo_pagar in ('1', :x)",
         {textParam("X", QStringLiteral("3"))}, {{"2"}}},
        {"GREATEST is NULL when an argument is NULL", "select greatest(1, null), least(3, 2) from dual", {},
         {{"NULL", "2"}}},
        {"accented letters in UPPER and LOWER", "select upper('ação'), lower('ÉRICA') from dual", {},
         {{"AÇÃO", "érica"}}},
        {"SUBSTR of a trimmed concatenation",
         "select substr(trim(t.observacao || ' / ' || null), 1, 255) from velta_fin.titulo_pagar t"
         " order by t.sequencial_titulo_pagar",
         {}, {{"obs um /"}, {"/"}, {"/"}}},
        {"ascending order puts NULLs last",
         "select data_baixa from velta_fin.titulo_pagar order by data_baixa", {}, {{"2024-01-19"}, {"NULL"}, {"NULL"}}},
        {"a NOT NULL column of an outer-joined table is NULL where nothing matches: last ascending",
         "select t.numero_titulo, f.razao_social from velta_fin.titulo_pagar t, velta_mat.fornecedor f"
         " where t.codigo_fornecedor = f.codigo_fornecedor(+) order by f.razao_social, 1",
         {}, {{"T-1", "ACME Ltda"}, {"T-3", "Beta SA"}, {"T-2", "NULL"}}},
        {"... and through an inline view, first descending",
         "select n, r from (select t.numero_titulo n, f.razao_social r from velta_fin.titulo_pagar t,"
         " velta_mat.fornecedor f where t.codigo_fornecedor = f.codigo_fornecedor(+)) order by r desc, n",
         {}, {{"T-2", "NULL"}, {"T-3", "Beta SA"}, {"T-1", "ACME Ltda"}}},
        {"CASE without ELSE may be NULL: last ascending",
         "select case when valor > 60 then numero_titulo end c from velta_fin.titulo_pagar order by c", {},
         {{"T-1"}, {"T-3"}, {"NULL"}}},
        {"a branch of a UNION that is NULL makes the column NULL-able",
         "select numero_titulo from velta_fin.titulo_pagar where valor = 100 union all select null from dual"
         " order by 1 desc",
         {}, {{"NULL"}, {"T-1"}}},
        {"a concatenation of NULL-able parts may be NULL",
         "select t.observacao || f.cgc_matriz o from velta_fin.titulo_pagar t, velta_mat.fornecedor f"
         " where t.codigo_fornecedor = f.codigo_fornecedor(+) order by o",
         {}, {{"111"}, {"obs um"}, {"NULL"}}},
        {"descending order puts NULLs first",
         "select cgc_matriz from velta_mat.fornecedor order by 1 desc", {}, {{"NULL"}, {"111"}}},
        {"MINUS", "select codigo_fornecedor from velta_fin.titulo_pagar minus select codigo_fornecedor"
                  " from velta_mat.fornecedor", {}, {{"99"}}},
        {"UNION with ORDER BY a column name",
         "select 2 n from dual union select 1 from dual union select 2 from dual order by n", {}, {{"1"}, {"2"}}},
        {"GROUP BY and HAVING",
         "select codigo_empresa, count(*) n from velta_fin.titulo_pagar group by codigo_empresa"
         " having count(*) > 1",
         {}, {{"1", "2"}}},
        {"a sorted view under a GROUP BY: every group, in the order of the outer ORDER BY",
         "select codigo_empresa, count(*) n, min(numero_titulo) m from (select codigo_empresa, numero_titulo"
         " from velta_fin.titulo_pagar order by numero_titulo desc) group by codigo_empresa order by n, codigo_empresa",
         {}, {{"2", "1", "T-3"}, {"1", "2", "T-1"}}},
        {"... also through a view that hands its rows on",
         "select e, count(*) n from (select v.codigo_empresa e from (select codigo_empresa, numero_titulo"
         " from velta_fin.titulo_pagar order by numero_titulo desc) v) group by e order by e desc",
         {}, {{"2", "1"}, {"1", "2"}}},
        {"GROUP BY keys in another order than the ORDER BY, which names an output, a position, descending",
         "select codigo_fornecedor f, codigo_empresa e, count(*) n from velta_fin.titulo_pagar"
         " group by codigo_empresa, codigo_fornecedor order by e desc, 1",
         {}, {{"20", "2", "1"}, {"10", "1", "1"}, {"99", "1", "1"}}},
        {"GROUP BY keys and an ORDER BY that sorts by an aggregate after them",
         "select codigo_empresa, codigo_fornecedor, sum(valor) s from velta_fin.titulo_pagar"
         " group by codigo_fornecedor, codigo_empresa order by codigo_empresa, s desc",
         {}, {{"1", "10", "100"}, {"1", "99", "50.25"}, {"2", "20", "70"}}},
        {"ROW_NUMBER with PARTITION BY",
         "select numero_titulo, row_number() over (partition by codigo_empresa order by data_emissao desc) r"
         " from velta_fin.titulo_pagar order by numero_titulo",
         {}, {{"T-1", "2"}, {"T-2", "1"}, {"T-3", "1"}}},
        {"ROW_NUMBER ordered by its partition key first, then by a column",
         "select numero_titulo, row_number() over (partition by codigo_empresa"
         " order by codigo_empresa, data_emissao desc) r from velta_fin.titulo_pagar order by numero_titulo",
         {}, {{"T-1", "2"}, {"T-2", "1"}, {"T-3", "1"}}},
        {"a window ordered only by its partition key: every row of the partition is a peer",
         "select numero_titulo, count(*) over (partition by codigo_empresa order by codigo_empresa desc) n,"
         " rank() over (partition by codigo_empresa order by codigo_empresa) r"
         " from velta_fin.titulo_pagar order by numero_titulo",
         {}, {{"T-1", "2", "1"}, {"T-2", "2", "1"}, {"T-3", "1", "1"}}},
        {"an inline view's order reaches a query that does not order its rows",
         "select n from (select n from (select numero_titulo n from velta_fin.titulo_pagar order by n desc))", {},
         {{"T-3"}, {"T-2"}, {"T-1"}}},
        {"an inline view's order under a query with its own order",
         "select n from (select numero_titulo n, sequencial_titulo_pagar s from velta_fin.titulo_pagar"
         " order by s desc) order by n",
         {}, {{"T-1"}, {"T-2"}, {"T-3"}}},
        {"an inline view ordered by a parameter under a query with its own order",
         "select n from (select numero_titulo n from velta_fin.titulo_pagar order by :k) order by n",
         {textParam("K", QStringLiteral("1"))}, {{"T-1"}, {"T-2"}, {"T-3"}}},
        {"correlated EXISTS",
         "select t.numero_titulo from velta_fin.titulo_pagar t where not exists (select 1 from"
         " velta_fin.pagamento_titulo p where p.sequencial_titulo_pagar = t.sequencial_titulo_pagar)",
         {}, {{"T-3"}}},
        {"package functions with and without arguments",
         "select VELTA_FIN.PKG_TITULO_PAGAR.VALOR_ABERTO(3, sysdate), velta.pkg_velta.get_empresa from dual", {},
         {{"50", "1"}}},
        {"a package function written twice in a filter, beside an outer join",
         "select t.numero_titulo, f.razao_social from velta_fin.titulo_pagar t, velta_mat.fornecedor f"
         " where t.codigo_fornecedor = f.codigo_fornecedor (+)"
         " and ((VELTA_FIN.PKG_TITULO_PAGAR.VALOR_ABERTO(t.sequencial_titulo_pagar, sysdate) = 0"
         " and t.data_baixa is not null)"
         " or VELTA_FIN.PKG_TITULO_PAGAR.VALOR_ABERTO(t.sequencial_titulo_pagar, sysdate) > 60) order by 1",
         {}, {{"T-1", "ACME Ltda"}, {"T-2", "NULL"}}},
        {"the same call twice in a select list, and inside another call's arguments",
         "select t.numero_titulo, VELTA_FIN.PKG_TITULO_PAGAR.VALOR_ABERTO(t.sequencial_titulo_pagar, sysdate),"
         " decode(VELTA_FIN.PKG_TITULO_PAGAR.VALOR_ABERTO(t.sequencial_titulo_pagar, sysdate), 0, 'pago', 'aberto'),"
         " VELTA_FIN.PKG_TITULO_PAGAR.VALOR_ABERTO("
         "VELTA_FIN.PKG_TITULO_PAGAR.VALOR_ABERTO(t.sequencial_titulo_pagar, sysdate) - 67, sysdate)"
         " from velta_fin.titulo_pagar t order by 1",
         {}, {{"T-1", "70", "aberto", "50"}, {"T-2", "0", "pago", "0"}, {"T-3", "50", "aberto", "0"}}},
        {"a call repeated in the filter and the aggregates of a grouped query",
         "select count(*), sum(VELTA_FIN.PKG_TITULO_PAGAR.VALOR_ABERTO(t.sequencial_titulo_pagar, sysdate)),"
         " max(VELTA_FIN.PKG_TITULO_PAGAR.VALOR_ABERTO(t.sequencial_titulo_pagar, sysdate))"
         " from velta_fin.titulo_pagar t"
         " where VELTA_FIN.PKG_TITULO_PAGAR.VALOR_ABERTO(t.sequencial_titulo_pagar, sysdate) > 0"
         " or VELTA_FIN.PKG_TITULO_PAGAR.VALOR_ABERTO(t.sequencial_titulo_pagar, sysdate) < 0",
         {}, {{"2", "120", "70"}}},
        {"DECODE of a parameter against 0, the parameter otherwise",
         "select count(*) from velta_fin.titulo_pagar where codigo_fornecedor = decode(:x, 0, codigo_fornecedor, :x)",
         {number("X", 0)}, {{"3"}}},
        {"the same DECODE with a value",
         "select count(*) from velta_fin.titulo_pagar where codigo_fornecedor = decode(:x, 0, codigo_fornecedor, :x)",
         {number("X", 20)}, {{"1"}}},
        {"the DECODE switched off still leaves out rows where the column is NULL",
         "select count(*) from velta_fin.titulo_pagar where codigo_favorecido = decode(:x, 0, codigo_favorecido, :x)",
         {number("X", 0)}, {{"0"}}},
        {"DECODE against NULL switches a filter off with a NULL parameter",
         "select count(*) from velta_mat.fornecedor where nvl(cgc_matriz, 'X') = decode(:f, null, nvl(cgc_matriz, 'X'), :f)",
         {textParam("F", QString())}, {{"2"}}},
        {"... and on with a value",
         "select count(*) from velta_mat.fornecedor where nvl(cgc_matriz, 'X') = decode(:f, null, nvl(cgc_matriz, 'X'), :f)",
         {textParam("F", QStringLiteral("111"))}, {{"1"}}},
        {"a flag parameter that folds the filter away",
         "select count(*) from velta_fin.titulo_pagar where (:todas = 1 or codigo_fornecedor = :f)",
         {number("TODAS", 1), number("F", 10)}, {{"3"}}},
        {"empty results of TRIM, SUBSTR, REPLACE and || are NULL",
         "select nvl(trim('   '), 'a'), nvl(substr('abc', 5), 'b'), nvl(replace('aa', 'a'), 'c'),"
         " nvl(observacao || '', 'd') from velta_fin.titulo_pagar where sequencial_titulo_pagar = 2",
         {}, {{"a", "b", "c", "d"}}},
        {"SUBSTR from the end, from position 0, and a length below 1",
         "select substr('abcdef', -3, 2), substr('abc', 0, 2), nvl(substr('abc', 1, 0), 'n') from dual", {},
         {{"de", "ab", "n"}}},
        {"a bound empty text is NULL", "select count(*) from dual where :t is null", {textParam("T", QString())},
         {{"1"}}},
        {"the backslash is no escape in LIKE",
         "select count(*) from velta_mat.fornecedor where razao_social like 'A\\%'", {}, {{"0"}}},
        {"number models with the session's separators",
         "select to_char(7, '09'), to_char(1234.5, 'FM999G990D00'), to_char(0.5), to_char(-12.25) from dual", {},
         {{" 07", "1.234,50", ",5", "-12,25"}}},
        {"a number too wide for its model", "select to_char(12345, '999') from dual", {}, {{"####"}}},
        {"TO_CHAR of a parameter with a model given as a parameter",
         "select to_char(:n, :m), to_char(:d, :f) from dual",
         {number("N", 5), textParam("M", QStringLiteral("09")), dateParam("D", 45306.5),
          textParam("F", QStringLiteral("DD/MM/YYYY HH24:MI"))},
         {{" 05", "15/01/2024 12:00"}}},
        {"TO_CHAR of a text with a model reads it as a number", "select to_char('123', '00000') from dual", {},
         {{" 00123"}}},
        {"TO_NUMBER with and without a model",
         "select to_number('12,5'), to_number('1.234,56', '9G999D99') from dual", {}, {{"12.5", "1234.56"}}},
        {"TRUNC and ROUND of numbers in decimals",
         "select trunc(10.567, 2), round(1.005, 2), round(-2.5), trunc(0.29 * 100), round(1250, -2) from dual", {},
         {{"10.56", "1.01", "-3", "29", "1300"}}},
        {"TRUNC of a date", "select trunc(data_emissao), trunc(data_emissao, 'MM') from velta_fin.titulo_pagar"
                            " where sequencial_titulo_pagar = 3",
         {}, {{"2024-01-04", "2024-01-01"}}},
        {"ROUND of a date: noon, the 16th and July round up",
         "select round(to_date('15/01/2024 11:59', 'DD/MM/YYYY HH24:MI')),"
         " round(to_date('15/01/2024 12:00', 'DD/MM/YYYY HH24:MI')), round(to_date('15/01/2024'), 'MM'),"
         " round(to_date('16/01/2024'), 'MM'), round(to_date('30/06/2024'), 'YYYY'),"
         " round(to_date('01/07/2024'), 'YYYY') from dual",
         {}, {{"2024-01-15", "2024-01-16", "2024-01-01", "2024-02-01", "2024-01-01", "2025-01-01"}}},
        {"dates as text with the names of the session's language; FM switches the padding off and on",
         "select to_char(to_date('05/03/2024 14:07:09', 'DD/MM/YYYY HH24:MI:SS'),"
         " 'DD \"de\" Month \"de\" YYYY, Day, DY, Mon, HH12:MI:SS AM'),"
         " to_char(to_date('05/03/2024'), 'FMDD/MM/YYYY FMDD/MM'), to_char(to_date('05/03/2024'), 'fmday month'),"
         " to_char(to_date('09/03/2024'), 'Dy DAY MON') from dual",
         {},
         {{"05 de Março     de 2024, Terça-feira  , TER, Mar, 02:07:09 PM", "5/3/2024 05/03", "terça-feira março",
           "Sáb SÁBADO        MAR"}}},
        {"a time given with a model is kept as written, whatever the zone's daylight saving",
         "select to_date('15/10/2017 00:30', 'DD/MM/YYYY HH24:MI'), to_date('19/02/2017 23:30', 'DD/MM/YYYY HH24:MI')"
         " from dual",
         {}, {{"2017-10-15 00:30:00", "2017-02-19 23:30:00"}}},
        {"NVL converts to the type of its first argument",
         "select nvl(observacao, 0), nvl(valor, '0') + 1 from velta_fin.titulo_pagar where sequencial_titulo_pagar = 2",
         {}, {{"0", "51.25"}}},
        {"COALESCE of NULLs and a number", "select coalesce(null, null, 3) from dual", {}, {{"3"}}},
        {"(+) to the first of several comma-joined tables",
         "select t.numero_titulo, e.codigo_especie, f.cgc from velta_fin.titulo_pagar t,"
         " velta_fin.especie_titulo e, velta_mat.fornecedor f where e.sequencial_especie_titulo ="
         " t.sequencial_especie_titulo and f.codigo_fornecedor(+) = t.codigo_fornecedor order by 1",
         {}, {{"T-1", "DP", "111"}, {"T-2", "DP", "NULL"}, {"T-3", "DP", "222"}}},
        {"an inline view that orders its rows, numbered outside",
         "select v.numero_titulo, row_number() over (order by v.valor desc) from"
         " (select numero_titulo, valor from velta_fin.titulo_pagar order by valor) v order by 2",
         {}, {{"T-1", "1"}, {"T-3", "2"}, {"T-2", "3"}}},
        {"typed NULLs in UNION ALL", "select null, 1 from dual union all select 'a', null from dual order by 2", {},
         {{"NULL", "1"}, {"a", "NULL"}}},
        {"a package routine on every row",
         "select velta_fin.pkg_titulo_pagar.valor_aberto(sequencial_titulo_pagar, sysdate)"
         " from velta_fin.titulo_pagar order by 1",
         {}, {{"0"}, {"50"}, {"70"}}},
        {"grouping with sums in decimals", "select sum(valor), count(*), max(data_emissao) from velta_fin.titulo_pagar",
         {}, {{"220.25", "3", "2024-01-04 10:30:00"}}},
        {"the session's private table", "select count(*) from velta.clausula_in", {}, {{"0"}}},
        {"simple CASE", "select case 2 when 1 then 'um' when 2 then 'dois' end from dual", {}, {{"dois"}}},
        {"100 nested scalar sub-queries", "select " + nested("(select ", "1", " from dual)", 100) + " from dual", {},
         {{"1"}}},
        {"100 nested inline views", nested("select * from (", "select 1 x from dual", ")", 100), {}, {{"1"}}},
        {"100 nested IN sub-queries",
         "select count(*) from velta_fin.titulo_pagar where sequencial_titulo_pagar in "
             + nested("(select sequencial_titulo_pagar from velta_fin.titulo_pagar where sequencial_titulo_pagar in ",
                      "(1, 3)", ")", 100),
         {}, {{"2"}}},
        {"100 nested EXISTS", "select count(*) from dual where " + nested("exists (select 1 from dual where ", "1 = 1", ")", 100),
         {}, {{"1"}}},
        {"a correlated sub-query under 99 nested inline views",
         nested("select * from (",
                "select t.numero_titulo from velta_fin.titulo_pagar t where exists (select 1 from"
                " velta_fin.pagamento_titulo p where p.sequencial_titulo_pagar = t.sequencial_titulo_pagar)",
                ")", 99) + " order by 1",
         {}, {{"T-1"}, {"T-2"}}},
        {"sub-queries nested 8 deep that refer to the outermost query",
         "select t.numero_titulo, " + nested("(select ", "t.valor", " from dual)", 8)
             + " from velta_fin.titulo_pagar t where t.sequencial_titulo_pagar = 1",
         {}, {{"T-1", "100"}}},
        {"lookup dialog: upper-cased label searched with LIKE",
         "SELECT * FROM (\nselect razao_social \"Razão Social\", codigo_fornecedor \"Código\" from velta_mat.fornecedor"
         "\n)\n/* Clausula WHERE */\nWHERE Upper(\"Razão Social\") LIKE :ValorPesquisa\n/* Clausula ORDER BY */\n"
         "ORDER BY \"Código\"",
         {textParam("VALORPESQUISA", QStringLiteral("%BETA%"))}, {{"Beta SA", "20"}}},
        {"lookup dialog: a number label compared with the text typed",
         "SELECT * FROM (\nselect razao_social \"Razão Social\", codigo_fornecedor \"Código\" from velta_mat.fornecedor"
         "\n)\n/* Clausula WHERE */\nWHERE \"Código\" >= :ValorPesquisa\n/* Clausula ORDER BY */",
         {textParam("VALORPESQUISA", QStringLiteral("15"))}, {{"Beta SA", "20"}}},
        {"company list: UNION ALL ordered by an alias",
         "select codigo_fornecedor, '('||to_char(codigo_fornecedor,'09')||') '||razao_social razao_social"
         " from velta_mat.fornecedor union all select 0, '<Todas>' from dual order by razao_social",
         {}, {{"10", "( 10) ACME Ltda"}, {"20", "( 20) Beta SA"}, {"0", "<Todas>"}}},
    };
    // In the DECODE filters, :x = 0 turns the condition into column = column. That holds for all
    // three titles on CODIGO_FORNECEDOR, but for none on CODIGO_FAVORECIDO, because NULL = NULL is
    // not true. Replacing the condition by a plain true when the parameter is 0 would therefore
    // change the result from 0 to 3.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.why) + "\n" + c.sql);
        // The exception is caught for each case, so a statement the home refuses is reported with
        // its message and the remaining cases still run.
        try {
            // This run() comes from DbHomeTest and takes bound parameters as a list. It is not the
            // one in OracleTranslator, which works on the raw SQLite connection with a map of
            // names.
            EXPECT_EQ(run(c.sql, c.params), c.rows);
        } catch (const db::Error& e) {
            ADD_FAILURE() << e.message().toStdString();
        }
    }
}

// ---- the outer-join marker ----

TEST_P(DialectOnBothHomes, OuterJoinMarkerKeepsRowsWithoutMatch)
{
    const Rows rows = run(
        "select t.numero_titulo, f.razao_social from velta_fin.titulo_pagar t, velta_mat.fornecedor f"
        " where t.codigo_fornecedor = f.codigo_fornecedor (+) order by t.numero_titulo");
    // Title 2 names supplier 99, which does not exist; it is the row a plain join would lose. The
    // extra parentheses around Rows{...} are needed because the preprocessor splits macro
    // arguments at commas inside braces, but not at commas inside parentheses.
    EXPECT_EQ(rows, (Rows{{"T-1", "ACME Ltda"}, {"T-2", "NULL"}, {"T-3", "Beta SA"}}));
}

TEST_P(DialectOnBothHomes, OuterJoinTableWrittenFirstAndFilteredInTheJoin)
{
    // The optional table comes first in FROM; its constant condition with (+)
    // belongs to the join, so titles stay even where it does not hold.
    const Rows rows = run(
        "select t.numero_titulo, f.cgc from velta_mat.fornecedor f, velta_fin.titulo_pagar t"
        " where f.codigo_fornecedor (+) = t.codigo_fornecedor and f.cgc_matriz (+) = '111'"
        " order by t.numero_titulo");
    // Only supplier 20 has CGC_MATRIZ '111', so T-3 finds its supplier and shows 222. Supplier 10
    // exists but fails the condition, and supplier 99 does not exist, so T-1 and T-2 come back
    // with NULL. Were the condition applied after the join, as a filter, T-3 would be the only row
    // left.
    EXPECT_EQ(rows, (Rows{{"T-1", "NULL"}, {"T-2", "NULL"}, {"T-3", "222"}}));
}

TEST_P(DialectOnBothHomes, OuterJoinToAnInlineViewColumn)
{
    // Here the optional side is a grouped view instead of a table, so the marker has to be
    // resolved against a column the view puts out. CODIGO_FORNECEDOR stands unqualified inside the
    // view and can only mean the title's, as the payment table has no such column.
    const Rows rows = run(
        "select f.razao_social, v.n from velta_mat.fornecedor f,"
        " (select codigo_fornecedor, count(*) n from velta_fin.pagamento_titulo p, velta_fin.titulo_pagar t"
        "   where p.sequencial_titulo_pagar = t.sequencial_titulo_pagar group by codigo_fornecedor) v"
        " where f.codigo_fornecedor = v.codigo_fornecedor (+) order by f.razao_social");
    // The view has a row for each supplier number with paid titles: 10 through T-1 and 99 through
    // T-2. ACME is supplier 10 and gets 1. Beta is 20, has no row in the view and stays with NULL.
    // The view's row for 99 matches no supplier and disappears, since only the supplier side is
    // preserved.
    EXPECT_EQ(rows, (Rows{{"ACME Ltda", "1"}, {"Beta SA", "NULL"}}));
}
// ---- the hint to read a table whole ----

// A FULL hint changes how the embedded home reads a table, never its rows;
// the server ignores it (it would refuse the embedded home's words).
TEST_P(DialectOnBothHomes, FullScanHintKeepsTheRows)
{
    // A pair of statements that differ in nothing but the hint. No expected rows are written down:
    // the plain statement supplies them, so these cases stay valid when the fixture rows change.
    struct Case {
        const char* why;
        std::string hinted;
        std::string plain;
    };
    // Starts with a blank because it is appended directly to select or to the closing mark of a
    // hint. Ordering by title and then by amount gives both runs the same sequence, even when the
    // hint makes the tables be read in another order.
    const std::string join =
        " t.numero_titulo, p.valor_liquido from velta_fin.titulo_pagar t, velta_fin.pagamento_titulo p"
        " where p.sequencial_titulo_pagar = t.sequencial_titulo_pagar and t.data_vencimento >= :de"
        " order by t.numero_titulo, p.valor_liquido";
    // Besides hints that take effect, the list has ones that must be passed over quietly: one
    // naming no table of the block, one with a missing parenthesis, one that is not the first
    // comment after SELECT, and one naming a view. They may neither raise an error nor change the
    // rows.
    const Case cases[] = {
        {"by alias", "select /*+ FULL(T) */" + join, "select" + join},
        {"lower case, among other hints", "select /*+ ordered full(t) use_nl(p) */" + join, "select" + join},
        {"every table of the join", "select /*+ FULL(T) FULL(P) */" + join, "select" + join},
        {"by the table's name when it has no alias",
         "select /*+ FULL(TITULO_PAGAR) */ numero_titulo from velta_fin.titulo_pagar order by 1",
         "select numero_titulo from velta_fin.titulo_pagar order by 1"},
        {"a table outer-joined",
         "select /*+ FULL(F) */ t.numero_titulo, f.razao_social from velta_fin.titulo_pagar t, velta_mat.fornecedor f"
         " where t.codigo_fornecedor = f.codigo_fornecedor (+) order by 1",
         "select t.numero_titulo, f.razao_social from velta_fin.titulo_pagar t, velta_mat.fornecedor f"
         " where t.codigo_fornecedor = f.codigo_fornecedor (+) order by 1"},
        {"in each branch of a UNION ALL and in an inline view",
         "select n from (select /*+ FULL(T) */ numero_titulo n from velta_fin.titulo_pagar t union all"
         " select /*+ FULL(T) */ numero_titulo from velta_fin.titulo_pagar t where t.valor > 60) order by n",
         "select n from (select numero_titulo n from velta_fin.titulo_pagar t union all"
         " select numero_titulo from velta_fin.titulo_pagar t where t.valor > 60) order by n"},
        {"naming no table of its block", "select /*+ FULL(X) */" + join, "select" + join},
        {"unreadable", "select /*+ FULL(T */" + join, "select" + join},
        {"not the first comment after SELECT", "select /* first */ /*+ FULL(T) */" + join, "select" + join},
        {"a view", "select /*+ FULL(V) */ v.n from (select numero_titulo n from velta_fin.titulo_pagar) v order by 1",
         "select v.n from (select numero_titulo n from velta_fin.titulo_pagar) v order by 1"},
    };
    // Bound for every case, although some statements have no :de at all. The test therefore relies
    // on the connection accepting a parameter that the statement does not use. Day 45292 is
    // 01/01/2024.
    const std::vector<db::BoundParam> params = {dateParam("DE", 45292)};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.why) + "\n" + c.hinted);
        try {
            const Rows plain = run(c.plain, params);
            // Two empty results would be equal and prove nothing, so the plain statement has to
            // return something before the comparison counts.
            EXPECT_FALSE(plain.empty());
            EXPECT_EQ(run(c.hinted, params), plain);
        } catch (const db::Error& e) {
            ADD_FAILURE() << e.message().toStdString();
        }
    }
}

// ---- DML ----

TEST_P(DialectOnBothHomes, InsertConvertsTextsByTargetColumn)
{
    // The odd blanks and line breaks within the column lists are part of the input, so tidying
    // these texts would test less. The three statements differ only in the target column that
    // :DADOS goes to.
    const char* insertNumber = "INSERT INTO VELTA.CLAUSULA_IN ( CHAVE , \nNUMERO ) \nVALUES ( :CHAVE , :DADOS )";
    const char* insertDate = "INSERT INTO VELTA.CLAUSULA_IN ( CHAVE , \nDATA )\nVALUES ( :CHAVE , :DADOS )";
    const char* insertText = "INSERT INTO VELTA.CLAUSULA_IN ( CHAVE , \nCARACTER ) \nVALUES ( :CHAVE , :DADOS )";
    // Each :DADOS is bound as text, and the target column decides what becomes of it: '12,5' is
    // read with the decimal comma as 12.5 for NUMERO, '15/01/2024' is read as DD/MM/YYYY for DATA,
    // and 'NE' stays as it is for CARACTER.
    run(insertNumber, {number("CHAVE", 1), textParam("DADOS", QStringLiteral("12,5"))});
    run(insertDate, {number("CHAVE", 1), textParam("DADOS", QStringLiteral("15/01/2024"))});
    run(insertText, {number("CHAVE", 5), textParam("DADOS", QStringLiteral("NE"))});
    // Two rows share CHAVE 1. The one with NUMERO 12.5 comes before the one where it is NULL,
    // because ascending order puts NULLs last.
    EXPECT_EQ(run("select chave, numero, data, caracter from velta.clausula_in order by chave, numero"),
              (Rows{{"1", "12.5", "NULL", "NULL"}, {"1", "NULL", "2024-01-15", "NULL"}, {"5", "NULL", "NULL", "NE"}}));
}

TEST_P(DialectOnBothHomes, InsertSelectUpdateAndDeleteWithoutFrom)
{
    // Loads the keys 1, 2 and 3, one for each title. The update then turns 3 into 30 and the
    // delete removes 1, which leaves 2 and 30. Each of the three steps thus leaves its own trace
    // in the final rows.
    run("insert into velta.clausula_in (chave, numero) select 1, sequencial_titulo_pagar"
        " from velta_fin.titulo_pagar");
    // The target has an alias, and the SET clause qualifies its column with it. The new value is
    // bound as text and has to become a number, like the texts in the INSERT test.
    run("update velta.clausula_in c set c.numero = :n where c.numero = 3", {textParam("N", QStringLiteral("30"))});
    run("DELETE VELTA.CLAUSULA_IN WHERE CHAVE = :Chave AND NUMERO = 1", {number("CHAVE", 1)});
    EXPECT_EQ(run("select numero from velta.clausula_in order by numero"), (Rows{{"2"}, {"30"}}));
}
// ---- errors ----

TEST_P(DialectOnBothHomes, ErrorsCarryOracleCodes)
{
    // A statement that must fail and the beginning of its message. Translation errors and run-time
    // errors share the table, because a caller sees both as an Oracle code at the start of the
    // text.
    struct Case {
        const char* why;
        std::string sql;
        // Either the bare code or the code with its Portuguese text. The longer form is used where
        // the wording or the quoted identifier matters, such as "T"."NADA" with the alias written
        // out in upper case.
        const char* expected;   // the start of the message
        // The server's time stamps run past Oracle's dates (4713 BC to
        // 294276 AD) and moving a date there is not checked: a check on
        // every row would slow the report, and the ERP never reaches them.
        bool embeddedOnly = false;
    };
    // Nothing is bound in this test, which is what makes the case with :nao_ligado raise
    // ORA-01008. The two cases with 101 levels are the counterpart of the ones with 100 levels in
    // OracleSemantics: together they fix the limit exactly, so changing it means changing both
    // tests.
    const Case cases[] = {
        {"unknown table", "select 1 from velta_fin.nada", "ORA-00942: a tabela ou view não existe"},
        {"unknown schema", "select 1 from ninguem.titulo_pagar", "ORA-00942: a tabela ou view não existe"},
        {"unknown column", "select t.nada from velta_fin.titulo_pagar t",
         "ORA-00904: \"T\".\"NADA\": identificador inválido"},
        {"unknown column in the ORDER BY of an inline view whose order is not needed",
         "select n from (select numero_titulo n from velta_fin.titulo_pagar order by nada) order by n",
         "ORA-00904: \"NADA\": identificador inválido"},
        {"unknown unqualified column", "select nada from dual", "ORA-00904: \"NADA\": identificador inválido"},
        {"ambiguous column", "select valor from velta_fin.titulo_pagar a, velta_fin.titulo_pagar b",
         "ORA-00918"},
        {"unknown package function", "select VELTA.PKG_X.F(1) from dual",
         "ORA-00904: \"VELTA\".\"PKG_X\".\"F\": identificador inválido"},
        {"unknown package function without parentheses", "select VELTA.PKG_X.F from dual",
         "ORA-00904: \"VELTA\".\"PKG_X\".\"F\""},
        {"unknown procedure in a block", "BEGIN VELTA.PKG_X.F(1); END;",
         "ORA-06550: PLS-00201: identificador 'VELTA.PKG_X.F' deve ser declarado"},
        {"wrong argument count", "select velta.pkg_velta.get_empresa(1) from dual", "ORA-06553"},
        {"unknown function", "select nada(1) from dual", "ORA-00904: \"NADA\": identificador inválido"},
        {"(+) inside OR",
         "select 1 from velta_fin.titulo_pagar t, velta_mat.fornecedor f"
         " where t.codigo_fornecedor = f.codigo_fornecedor(+) or t.valor = 1",
         "ORA-01719"},
        {"(+) inside IN",
         "select 1 from velta_fin.titulo_pagar t, velta_mat.fornecedor f where f.codigo_fornecedor(+) in (1, 2)",
         "ORA-01719"},
        {"(+) on both sides",
         "select 1 from velta_fin.titulo_pagar t, velta_mat.fornecedor f"
         " where t.codigo_fornecedor(+) = f.codigo_fornecedor(+)",
         "ORA-01468"},
        {"two tables outer-joined to each other",
         "select 1 from velta_fin.titulo_pagar t, velta_mat.fornecedor f"
         " where t.codigo_fornecedor(+) = f.codigo_fornecedor and f.codigo_fornecedor(+) = t.codigo_fornecedor",
         "ORA-01416"},
        {"(+) in the select list", "select t.valor(+) from velta_fin.titulo_pagar t", "ORA-30563"},
        {"UNION branches of different widths", "select 1, 2 from dual union all select 1 from dual", "ORA-01789"},
        {"missing FROM", "select 1 dual", "ORA-00923: palavra-chave FROM não localizada onde esperada"},
        {"missing expression", "select 1 from dual where", "ORA-00936: expressão não encontrada"},
        {"missing right parenthesis", "select (1 from dual", "ORA-00907: parêntese direito não encontrado"},
        {"statement not ended", "select 1 from dual d x",
         "ORA-00933: comando SQL não encerrado adequadamente (próximo a \"X\""},
        {"unterminated literal", "select 'abc from dual", "ORA-01756"},
        {"insert with too few values", "insert into velta.clausula_in (chave, numero) values (1)", "ORA-00947"},
        {"not a statement", "commit", "ORA-00900"},
        // Raised when the statement runs.
        {"division by zero", "select 1/0 from dual", "ORA-01476: o divisor é igual a zero"},
        {"a text that is no number", "select to_number('abc') from dual", "ORA-01722"},
        {"a key that exists", "insert into velta_mat.fornecedor (codigo_fornecedor, razao_social) values (10, 'Outra')",
         "ORA-00001"},
        {"a NOT NULL column left empty", "insert into velta_mat.fornecedor (codigo_fornecedor) values (30)", "ORA-01400"},
        {"a parameter not bound",
         "select codigo_fornecedor from velta_fin.titulo_pagar where codigo_fornecedor = :nao_ligado", "ORA-01008"},
        {"a date model the session does not know", "select round(sysdate, 'XX') from dual", "ORA-01821"},
        {"division by a zero column value", "select valor / (valor - valor) from velta_fin.titulo_pagar", "ORA-01476"},
        {"a date moved past 31/12/9999", "select to_date('31/12/9999') + 1 from dual",
         "ORA-01841: o ano (completo) deve estar entre -4713 e +9999, e não ser 0", true},
        {"days plus a date past 31/12/9999", "select 1 + to_date('31/12/9999') from dual", "ORA-01841", true},
        {"a date moved before 01/01/0001", "select to_date('01/01/0001') - 1 from dual", "ORA-01841", true},
        {"the year 0", "select to_date('01/01/0000') from dual", "ORA-01841"},
        {"101 nested scalar sub-queries", "select " + nested("(select ", "1", " from dual)", 101) + " from dual",
         "ORA-00036"},
        {"101 nested inline views", nested("select * from (", "select 1 x from dual", ")", 101), "ORA-00036"},
    };
    for (const Case& c : cases) {
        // Leaves out, on the server, the cases marked as embedded only; they are the ones that
        // move a date beyond the range Oracle allows. The year 0 is refused on both homes and
        // carries no mark.
        if (c.embeddedOnly && onServer())
            continue;
        SCOPED_TRACE(std::string(c.why) + "\n" + c.sql);
        const std::string error = errorOf(c.sql);
        // rfind with position 0 can match nowhere but at the start, so this is a test for a
        // prefix. A statement that raises no error fails it too: an empty string does not begin
        // with a non-empty one.
        EXPECT_EQ(error.rfind(c.expected, 0), 0u) << "got: " << error;
    }
}

// ---- the shapes of the report statement ----

// Four branches under UNION ALL (title payments, pending position, invoice
// payments, abatements) inside two inline views, the ledger account joined
// with (+) to the second view, GROUP BY, ROW_NUMBER marks with PARTITION BY,
// a scalar sub-query and package functions; sections switched as the report
// leaves them (FAVORECIDO2 and FORNECEDOR off).
const char* const kReportStatement = R"(SELECT /* PRG# 4778 */
       TMP.TIPO, TMP.APROVACAO, TMP.CODIGO_EMPRESA, TMP.ESPECIE, TMP.NUMERO_TITULO,
       TMP.DATA_EMISSAO, TMP.DATA_VENCIMENTO, TMP.DATA_VENCIMENTO_ORIGINAL, TMP.CHAVE,
       TMP.FAVORECIDO,
       TMP.FAVORECIDOS || (SELECT DECODE(F.CONTA_CORRENTE_FORNECEDOR, NULL, '',
                                         '  Conta Bancária: ' || F.CONTA_CORRENTE_FORNECEDOR)
                             FROM VELTA_MAT.FORNECEDOR F
                            WHERE F.CODIGO_FORNECEDOR = TMP.CODIGO_FORNECEDOR) FAVORECIDOS,
       SUM(TMP.VALOR) VALORS, TMP.TIPO_BAIXA, TMP.DATA_LIQUIDACAO, SUM(TMP.VALOR) VALOR,
       TMP.OBSERVACAO, TMP.CONTA_FORNECEDOR,
       CASE WHEN ATRASO < 0 THEN NULL ELSE ATRASO END DIA_ATRASO,
       SUM(TMP.VALOR_ABERTO) VALOR_ABERTO,
       DECODE(ROW_NUMBER() OVER (PARTITION BY FAVORECIDO, APROVACAO, DATA_VENCIMENTO, DATA_EMISSAO, ESPECIE, NUMERO_TITULO, CHAVE
                                 ORDER BY FAVORECIDO, APROVACAO, DATA_VENCIMENTO, DATA_EMISSAO, ESPECIE, NUMERO_TITULO, CHAVE, TIPO DESC),
              1, TMP.VALOR_TITULO, NULL) VALOR_TITULO,
       DECODE(ROW_NUMBER() OVER (PARTITION BY FAVORECIDO, APROVACAO, DATA_VENCIMENTO, DATA_EMISSAO, ESPECIE, NUMERO_TITULO, CHAVE
                                 ORDER BY FAVORECIDO, APROVACAO, DATA_VENCIMENTO, DATA_EMISSAO, ESPECIE, NUMERO_TITULO, CHAVE, TIPO DESC),
              1, 1, NULL) QTDE_TITULO,
       :DATA_INICIAL, :DATA_FINAL
  FROM (SELECT XX.*,
               TO_CHAR(XX.CODIGO_CONTA_FORNECEDOR || ' - ' ||CON.DESCRICAO) CONTA_FORNECEDOR,
               DECODE(XX.VALOR_ABERTO, 0, TRUNC(XX.DATA_LIQUIDACAO - XX.DATA_VENCIMENTO_ORIGINAL),
                      TRUNC(:DATA_BASE - XX.DATA_VENCIMENTO_ORIGINAL)) ATRASO
          FROM (SELECT REL.*,
                       TRUNC(DECODE(REL.TIPO, 'P', VELTA_FIN.PKG_TITULO_PAGAR.VALOR_ABERTO(REL.CHAVE, :DATA_BASE), 0), 2) VALOR_ABERTO,
                       REL.VALORS VALOR_TITULO
                  FROM (SELECT 'L' TIPO,
                               DECODE(TIT.SITUACAO_APROVACAO,'A','APROVADOS','NÃO APROVADOS') APROVACAO,
                               TIT.CODIGO_EMPRESA, ESP.CODIGO_ESPECIE ESPECIE, TIT.NUMERO_TITULO,
                               TIT.DATA_EMISSAO, TIT.DATA_VENCIMENTO, TIT.DATA_VENCIMENTO_ORIGINAL,
                               TIT.SEQUENCIAL_TITULO_PAGAR CHAVE,
                               FON.RAZAO_SOCIAL || ' - ' || '(' || TO_CHAR(FON.CODIGO_FORNECEDOR, '00000000') || ' )' FAVORECIDO,
                               '(' || TO_CHAR(FON.CODIGO_FORNECEDOR, '00000000') || ' )' || ' - ' || FON.RAZAO_SOCIAL FAVORECIDOS,
                               TIT.VALOR VALORS, PAG.CODIGO_TIPO_BAIXA TIPO_BAIXA, PAG.DATA DATA_LIQUIDACAO,
                               TRUNC(PAG.VALOR_LIQUIDO, 2) VALOR,
                               SUBSTR(TRIM(TIT.OBSERVACAO||' / '||VELTA_FIN.PKG_CUSTO_TITULO_PAGAR.CONCATENA_OBSERVACAO(TIT.SEQUENCIAL_TITULO_PAGAR,0)),1,255) OBSERVACAO,
                               FON.CODIGO_CONTA_CONTABIL CODIGO_CONTA_FORNECEDOR, FON.CODIGO_FORNECEDOR
                          FROM VELTA_FIN.TITULO_PAGAR TIT, VELTA_MAT.FORNECEDOR FON,
                               VELTA_FIN.ESPECIE_TITULO ESP, VELTA_FIN.PAGAMENTO_TITULO PAG
                         WHERE TIT.SEQUENCIAL_ESPECIE_TITULO = ESP.SEQUENCIAL_ESPECIE_TITULO
                           AND TIT.SEQUENCIAL_TITULO_PAGAR = PAG.SEQUENCIAL_TITULO_PAGAR
                           /*FAVORECIDO1(I)*/ AND TIT.CODIGO_FORNECEDOR = FON.CODIGO_FORNECEDOR (+) /*FAVORECIDO1(F)*/
                           /*FAVORECIDO2(R) AND NVL(TIT.CODIGO_FAVORECIDO,TIT.CODIGO_FORNECEDOR) = FON.CODIGO_FORNECEDOR (+) FAVORECIDO2(R)*/
                           /*FORNECEDOR(R) AND NVL(FON.CGC,'X') = DECODE(::FORNECEDOR, NULL, NVL(FON.CGC,'X'), ::FORNECEDOR) FORNECEDOR(R)*/
                           AND ((:TODAS_EMPRESAS = 0 AND TIT.CODIGO_EMPRESA IN (SELECT NUMERO FROM VELTA.CLAUSULA_IN WHERE CHAVE = 1)) OR :TODAS_EMPRESAS = 1)
                           AND TIT.SITUACAO_APROVACAO = 'A' AND :LIQUIDADOS = 'S'
                           /*VENCIMENTO(I)*/ AND TIT.DATA_VENCIMENTO BETWEEN :DATA_INICIAL AND :DATA_FINAL
                           AND PAG.DATA <= :DATA_BASE AND TIT.DATA_EMISSAO <= :DATA_BASE /*VENCIMENTO(F)*/
                        /* NAO EXCLUA OS HINTS */
                        UNION ALL
                        SELECT 'P', DECODE(TIT.SITUACAO_APROVACAO,'A','APROVADOS','NÃO APROVADOS'),
                               TIT.CODIGO_EMPRESA, ESP.CODIGO_ESPECIE, TIT.NUMERO_TITULO,
                               TIT.DATA_EMISSAO, TIT.DATA_VENCIMENTO, TIT.DATA_VENCIMENTO_ORIGINAL,
                               TIT.SEQUENCIAL_TITULO_PAGAR,
                               FON.RAZAO_SOCIAL || ' - ' || '(' || TO_CHAR(FON.CODIGO_FORNECEDOR, '00000000') || ' )',
                               '(' || TO_CHAR(FON.CODIGO_FORNECEDOR, '00000000') || ' )' || ' - ' || FON.RAZAO_SOCIAL,
                               TIT.VALOR, NULL, NULL, TIT.VALOR,
                               SUBSTR(TRIM(TIT.OBSERVACAO||' / '||VELTA_FIN.PKG_CUSTO_TITULO_PAGAR.CONCATENA_OBSERVACAO(TIT.SEQUENCIAL_TITULO_PAGAR,0)),1,255),
                               FON.CODIGO_CONTA_CONTABIL, FON.CODIGO_FORNECEDOR
                          FROM VELTA_FIN.TITULO_PAGAR TIT, VELTA_MAT.FORNECEDOR FON, VELTA_FIN.ESPECIE_TITULO ESP
                         WHERE TIT.SEQUENCIAL_ESPECIE_TITULO = ESP.SEQUENCIAL_ESPECIE_TITULO
                           /*FAVORECIDO1(I)*/ AND TIT.CODIGO_FORNECEDOR = FON.CODIGO_FORNECEDOR (+) /*FAVORECIDO1(F)*/
                           AND ((VELTA_FIN.PKG_TITULO_PAGAR.VALOR_ABERTO(TIT.SEQUENCIAL_TITULO_PAGAR, :DATA_BASE) = 0
                                 AND (TIT.DATA_BAIXA > :DATA_BASE OR TIT.DATA_BAIXA IS NULL))
                                OR VELTA_FIN.PKG_TITULO_PAGAR.VALOR_ABERTO(TIT.SEQUENCIAL_TITULO_PAGAR, :DATA_BASE) > 0)
                           AND :PENDENTES = 'S'
                           /*APROVADOS(I)*/ AND :APROVACAO = 'A' AND TIT.SITUACAO_APROVACAO = 'A' /*APROVADOS(F)*/
                           /*VENCIMENTO(I)*/ AND TIT.DATA_VENCIMENTO BETWEEN :DATA_INICIAL AND :DATA_FINAL
                           AND TIT.DATA_EMISSAO <= :DATA_BASE /*VENCIMENTO(F)*/
                        UNION ALL
                        SELECT 'L', DECODE(TIT.SITUACAO_APROVACAO,'A','APROVADOS','NÃO APROVADOS'),
                               TIT.CODIGO_EMPRESA, ESP.CODIGO_ESPECIE, TIT.NUMERO_TITULO,
                               TIT.DATA_EMISSAO, TIT.DATA_VENCIMENTO, TIT.DATA_VENCIMENTO_ORIGINAL,
                               TIT.SEQUENCIAL_TITULO_PAGAR,
                               FON.RAZAO_SOCIAL || ' - ' || '(' || TO_CHAR(FON.CODIGO_FORNECEDOR, '00000000') || ' )',
                               '(' || TO_CHAR(FON.CODIGO_FORNECEDOR, '00000000') || ' )' || ' - ' || FON.RAZAO_SOCIAL,
                               TIT.VALOR, PAG.CODIGO_TIPO_BAIXA, PAG.DATA, TRUNC(PAG.VALOR_LIQUIDO, 2),
                               SUBSTR(TRIM(TIT.OBSERVACAO||' / '||VELTA_FIN.PKG_CUSTO_TITULO_PAGAR.CONCATENA_OBSERVACAO(TIT.SEQUENCIAL_TITULO_PAGAR,0)),1,255),
                               FON.CODIGO_CONTA_CONTABIL, FON.CODIGO_FORNECEDOR
                          FROM VELTA_FIN.TITULO_PAGAR TIT, VELTA_MAT.FORNECEDOR FON, VELTA_FIN.ESPECIE_TITULO ESP,
                               VELTA_FIN.PAGAMENTO_FATURA PAG, VELTA_FIN.TIPO_BAIXA TB
                         WHERE TIT.SEQUENCIAL_ESPECIE_TITULO = ESP.SEQUENCIAL_ESPECIE_TITULO
                           AND TIT.SEQUENCIAL_TITULO_PAGAR = PAG.SEQUENCIAL_TITULO_PAGAR
                           AND PAG.CODIGO_TIPO_BAIXA = TB.CODIGO_TIPO_BAIXA
                           /*FAVORECIDO1(I)*/ AND TIT.CODIGO_FORNECEDOR = FON.CODIGO_FORNECEDOR (+) /*FAVORECIDO1(F)*/
                           AND TIT.SITUACAO_APROVACAO = 'A' AND TB.TIPO <> 'V' AND :LIQUIDADOS = 'S'
                           /*VENCIMENTO(I)*/ AND TIT.DATA_VENCIMENTO BETWEEN :DATA_INICIAL AND :DATA_FINAL
                           AND PAG.DATA <= :DATA_BASE AND TIT.DATA_EMISSAO <= :DATA_BASE /*VENCIMENTO(F)*/
                        UNION ALL
                        SELECT 'L', DECODE(TIT.SITUACAO_APROVACAO,'A','APROVADOS','NÃO APROVADOS'),
                               TIT.CODIGO_EMPRESA, ESP.CODIGO_ESPECIE, TIT.NUMERO_TITULO,
                               TIT.DATA_EMISSAO, TIT.DATA_VENCIMENTO, TIT.DATA_VENCIMENTO_ORIGINAL,
                               TIT.SEQUENCIAL_TITULO_PAGAR,
                               FON.RAZAO_SOCIAL || ' - ' || '(' || TO_CHAR(FON.CODIGO_FORNECEDOR, '00000000') || ' )',
                               '(' || TO_CHAR(FON.CODIGO_FORNECEDOR, '00000000') || ' )' || ' - ' || FON.RAZAO_SOCIAL,
                               TIT.ABATIMENTO, 0, TIT.DATA_EMISSAO, TRUNC(TIT.ABATIMENTO, 2),
                               SUBSTR(TRIM(TIT.OBSERVACAO||' / '||VELTA_FIN.PKG_CUSTO_TITULO_PAGAR.CONCATENA_OBSERVACAO(TIT.SEQUENCIAL_TITULO_PAGAR,0)),1,255),
                               FON.CODIGO_CONTA_CONTABIL, FON.CODIGO_FORNECEDOR
                          FROM VELTA_FIN.TITULO_PAGAR TIT, VELTA_MAT.FORNECEDOR FON, VELTA_FIN.ESPECIE_TITULO ESP
                         WHERE TIT.SEQUENCIAL_ESPECIE_TITULO = ESP.SEQUENCIAL_ESPECIE_TITULO
                           /*FAVORECIDO1(I)*/ AND TIT.CODIGO_FORNECEDOR = FON.CODIGO_FORNECEDOR (+) /*FAVORECIDO1(F)*/
                           AND TIT.SITUACAO_APROVACAO = 'A' AND TIT.ABATIMENTO > 0 AND :LIQUIDADOS = 'S'
                           /*VENCIMENTO(I)*/ AND TIT.DATA_EMISSAO BETWEEN :DATA_INICIAL AND :DATA_FINAL
                           AND TIT.DATA_EMISSAO <= :DATA_BASE /*VENCIMENTO(F)*/
                       ) REL
                /*FILTROPAGFOR*/
                 ORDER BY REL.CHAVE, REL.TIPO DESC) XX,
               VELTA_FIS.CONTA_CONTABIL CON
         WHERE XX.CODIGO_CONTA_FORNECEDOR = CON.CODIGO_CONTA_CONTABIL (+)) TMP
 GROUP BY NUMERO_TITULO, TIPO, APROVACAO, CODIGO_EMPRESA, ESPECIE, DATA_EMISSAO, DATA_VENCIMENTO,
          DATA_VENCIMENTO_ORIGINAL, CHAVE, FAVORECIDO, FAVORECIDOS, VALORS,
          TIPO_BAIXA, DATA_LIQUIDACAO, ATRASO, VALOR_TITULO, OBSERVACAO, CODIGO_CONTA_FORNECEDOR,
          CONTA_FORNECEDOR, CODIGO_FORNECEDOR
 ORDER BY FAVORECIDO, APROVACAO, DATA_VENCIMENTO, DATA_EMISSAO, ESPECIE, NUMERO_TITULO, CHAVE, TIPO DESC, DATA_LIQUIDACAO)";

std::string reportStatement()
{
    // One text serves two tests: ReportStatementRows checks its rows on both homes, and
    // ReportStatementKinds checks the column kinds of its translation.
    return kReportStatement;
}

TEST_P(DialectOnBothHomes, ReportStatementRows)
{
    // Columns: TIPO, NUMERO_TITULO, FAVORECIDO, FAVORECIDOS, DATA_LIQUIDACAO,
    // VALOR, OBSERVACAO, CONTA_FORNECEDOR, DIA_ATRASO, VALOR_ABERTO.
    const Rows all = run(reportStatement(),
                         {dateParam("DATA_INICIAL", 45292), dateParam("DATA_FINAL", 45350), dateParam("DATA_BASE", 45320),
                          number("TODAS_EMPRESAS", 1), textParam("LIQUIDADOS", QStringLiteral("S")),
                          textParam("PENDENTES", QStringLiteral("S")), textParam("APROVACAO", QStringLiteral("A"))});
    // The indexes follow the select list counted from 0: 4 is NUMERO_TITULO, 9 FAVORECIDO, 13
    // DATA_LIQUIDACAO and 18 VALOR_ABERTO. Adding or removing a column of the report shifts them,
    // and those used for the marks along with them.
    Rows picked;
    // Kept apart from picked because two rows of title 2 may carry the marks either way round,
    // while the other columns are fully determined and can be compared whole.
    std::vector<std::string> firstRowMarks;   // VALOR_TITULO / QTDE_TITULO per row
    for (const Row& r : all) {
        picked.push_back({r[0], r[4], r[9], r[10], r[13], r[14], r[15], r[16], r[17], r[18]});
        firstRowMarks.push_back(r[19] + "/" + r[20]);
    }
    // By the dates in kSchema, title 2 was due on day 45300 and paid on 45310, hence 10 days late.
    // Its abatement counts from the issue date 45293, giving -7, and the CASE shows negative
    // delays as NULL. Title 1 is pending on base day 45320 but due on 45322, so it is not late
    // either. Title 3's invoice payment of type 3 is missing because that type is marked 'V'.
    const Rows expected = {
        // title 2 has no supplier row: kept by the outer join, party columns empty
        {"L", "T-2", " - ( )", "( ) - ", "2024-01-02", "5", "/", " - ", "NULL", "0"},
        {"L", "T-2", " - ( )", "( ) - ", "2024-01-19", "45", "/", " - ", "10", "0"},
        {"P", "T-1", "ACME Ltda - ( 00000010 )", "( 00000010 ) - ACME Ltda  Conta Bancária: 1234", "NULL", "100",
         "obs um /", "500 - Fornecedores", "NULL", "70"},
        {"L", "T-1", "ACME Ltda - ( 00000010 )", "( 00000010 ) - ACME Ltda  Conta Bancária: 1234", "2024-01-09", "30",
         "obs um /", "500 - Fornecedores", "NULL", "0"},
        {"P", "T-3", "Beta SA - ( 00000020 )", "( 00000020 ) - Beta SA", "NULL", "70", "/", " - ", "NULL", "50"},
        {"L", "T-3", "Beta SA - ( 00000020 )", "( 00000020 ) - Beta SA", "2024-01-24", "20", "/", " - ", "NULL", "0"},
    };
    // The rows without a supplier come first because FAVORECIDO starts with a blank there: TO_CHAR
    // of NULL adds nothing to the concatenation, which leaves " - ( )". Within a title, TIPO DESC
    // puts the pending row P before the liquidation L. Title 2 has no P row, since nothing is open
    // and it was settled before the base date.
    EXPECT_EQ(picked, expected);
    // Exactly one row per title carries the marks; a pending row when there is one.
    ASSERT_EQ(firstRowMarks.size(), 6u);
    // The window numbers the rows of a title by TIPO DESC, so P is row 1 and gets the title's
    // value and the count 1, while the L row after it gets NULL for both. Summing these columns
    // over the report counts each title once.
    EXPECT_EQ(firstRowMarks[2], "100/1");
    EXPECT_EQ(firstRowMarks[3], "NULL/NULL");
    EXPECT_EQ(firstRowMarks[4], "70/1");
    EXPECT_EQ(firstRowMarks[5], "NULL/NULL");
    // Title 2 has two liquidations: the database's order picks the one marked,
    // with its own VALORS (the title value, or the abatement for an abatement).
    const std::set<std::string> marks = {firstRowMarks[0], firstRowMarks[1]};
    // Both rows of title 2 are of type L, and the window does not sort by DATA_LIQUIDACAO, so they
    // tie and either may be numbered 1. If the payment is, the mark is 50.25/1; if the abatement
    // is, it is 5/1, because that branch selects ABATIMENTO as its VALORS. The set forgets the
    // order but still demands one marked and one unmarked row.
    EXPECT_TRUE(marks == (std::set<std::string>{"50.25/1", "NULL/NULL"}) || marks == (std::set<std::string>{"5/1", "NULL/NULL"}))
        << firstRowMarks[0] << " " << firstRowMarks[1];
}

// Runs each TEST_P above once for every home that everyHome() returns, with HomeName supplying the
// suffix of the test name. Without this line the bodies would compile but not run.
INSTANTIATE_TEST_SUITE_P(Homes, DialectOnBothHomes, ::testing::ValuesIn(testsupport::everyHome()),
                         testsupport::HomeName());

// ==== the embedded emitter's own text ====

TEST_F(OracleTranslator, OuterJoinEmitsLeftJoinAfterItsInnerTables)
{
    // The supplier is written first in FROM but must be emitted last. Its join condition refers to
    // the title, and a left join keeps the rows of what stands to its left, so the inner tables
    // have to come before it.
    const QString sql = translate(
        "select 1 from velta_mat.fornecedor f, velta_fin.titulo_pagar t, velta_fin.especie_titulo e"
        " where t.codigo_fornecedor = f.codigo_fornecedor(+) and t.sequencial_especie_titulo ="
        " e.sequencial_especie_titulo").statements.front().sql;
    // The expected piece ends at ON, so it fixes the order of the tables and the kind of join but
    // leaves the text of the condition free.
    EXPECT_TRUE(sql.contains(QStringLiteral("FROM \"VELTA_FIN\".\"TITULO_PAGAR\" AS \"T\", "
                                            "\"VELTA_FIN\".\"ESPECIE_TITULO\" AS \"E\" LEFT JOIN "
                                            "\"VELTA_MAT\".\"FORNECEDOR\" AS \"F\" ON")))
        << sql.toStdString();
}
// The DELETE without FROM of the ERP's key lists binds its parameter once
// and returns no columns.
TEST_F(OracleTranslator, DeleteWithoutFromTranslatesToOneParameterAndNoColumns)
{
    // The parameter is written :Chave but reported as CHAVE. Callers that bind by name depend on
    // this, as execute() looks names up in upper case.
    const Translation t = translate("DELETE VELTA.CLAUSULA_IN WHERE CHAVE = :Chave");
    EXPECT_EQ(t.statements.front().paramNames, std::vector<QString>{QStringLiteral("CHAVE")});
    EXPECT_TRUE(t.statements.front().columns.empty());
}

TEST_F(OracleTranslator, AnonymousBlockBecomesOneStatementPerStep)
{
    const Translation t = translate("BEGIN VELTA.SET_NLS_PARAMETERS; VELTA.PKG_VELTA.SET_EMPRESA(:empresa); "
                                    "DELETE VELTA.CLAUSULA_IN; END;");
    // Fatal on purpose: the lines below index the three statements, which a shorter list would not
    // allow.
    ASSERT_EQ(t.statements.size(), 3u);
    // A procedure call becomes a SELECT of the function the dictionary names for it. The call was
    // written without parentheses, and the translation adds the empty pair.
    EXPECT_EQ(t.statements[0].sql, QStringLiteral("SELECT TEST_SET_NLS()"));
    EXPECT_TRUE(t.statements[0].paramNames.empty());
    // Parameters are numbered per statement, so this step starts at ?1 and lists only the names it
    // uses itself. That is what lets run() hand the same binds to every step of a block.
    EXPECT_EQ(t.statements[1].sql, QStringLiteral("SELECT TEST_SET_EMPRESA(?1)"));
    EXPECT_EQ(t.statements[1].paramNames, std::vector<QString>{QStringLiteral("EMPRESA")});
    // The key list lives in SQLite's temp schema, which belongs to one connection; that makes its
    // rows private to the session. The alias keeps the original table name available for column
    // references.
    EXPECT_EQ(t.statements[2].sql, QStringLiteral("DELETE FROM \"temp\".\"VELTA$CLAUSULA_IN\" AS \"CLAUSULA_IN\""));
    EXPECT_TRUE(t.cacheable);
    // A row is put in first, so that the count of 0 at the end shows that the DELETE inside the
    // block really ran. The block is also written with no blank between the last semicolon and
    // END.
    run("insert into velta.clausula_in (chave) values (1)");
    run("BEGIN  VELTA.SET_NLS_PARAMETERS;  DELETE VELTA.CLAUSULA_IN;END;");
    EXPECT_EQ(run("select count(*) from velta.clausula_in"), (Rows{{"0"}}));
}

// The role and its password travel as bound values, never in the SQL text.
TEST_F(OracleTranslator, SetRoleIsNeverCacheableAndBindsItsPassword)
{
    const std::string setRole = "SET ROLE VELTA_USER IDENTIFIED BY " + rolePassword().toStdString();
    const Translation t = translate(setRole);
    ASSERT_EQ(t.statements.size(), 1u);
    // The translation itself holds the password in fixedValues, so a cached copy would go on
    // keeping it after the statement has run. The anonymous block above is the contrasting case
    // and may be cached.
    EXPECT_FALSE(t.cacheable);
    EXPECT_EQ(t.statements[0].sql, QStringLiteral("SELECT ORA_SET_ROLE(?1, ?2)"));
    // The order matters: the role goes to ?1 and the password to ?2, the places from which
    // ORA_SET_ROLE takes its two arguments.
    EXPECT_EQ(t.statements[0].fixedValues, (std::vector<QString>{QStringLiteral("VELTA_USER"), rolePassword()}));
    EXPECT_TRUE(t.statements[0].paramNames.empty());
    EXPECT_EQ(run(setRole), (Rows{{"1"}}));
    // A quote inside the password is passed on as written, and its lower-case letters are kept. In
    // the SQL text the same quote would end a literal, whereas a bound value needs no escaping.
    EXPECT_EQ(translate("SET ROLE VELTA_USER IDENTIFIED BY a'b").statements[0].fixedValues.back(), QStringLiteral("a'b"));
}

TEST_F(OracleTranslator, SetRoleErrorsNeverShowThePassword)
{
    // Three ways to get the statement wrong with the password already in it: BY left out, the role
    // name left out, and a word too many at the end. An error that quotes the text near the fault
    // would give the password away in each of them.
    for (const char* sql : {"SET ROLE VELTA_USER IDENTIFIED Segredo9", "SET ROLE IDENTIFIED BY Segredo9",
                            "SET ROLE VELTA_USER IDENTIFIED BY Segredo9 Outro"}) {
        SCOPED_TRACE(sql);
        const std::string error = statementError(sql);
        // Checked first, because an empty message would pass the search below without any error
        // having been raised.
        EXPECT_NE(error, "");
        EXPECT_EQ(error.find("Segredo9"), std::string::npos) << error;
    }
}

// ---- the hint to read a table whole ----

// The hint becomes SQLite's NOT INDEXED on the table it names, and nowhere
// else.
TEST_F(OracleTranslator, FullScanHintWritesNotIndexedOnItsTableOnly)
{
    // All texts in present must occur in the emitted SQL and none of those in absent. Substrings
    // are enough, so the rest of the statement can change without touching these cases.
    struct Case {
        const char* oracle;
        std::vector<const char*> present;
        std::vector<const char*> absent;
    };
    // The characters around NOT INDEXED show where it belongs: the comma after it ties it to T in
    // the first case, and in the outer join it stands between the alias and ON. In the sub-query
    // case the inner table is followed directly by a parenthesis, so NOT INDEXED) would appear
    // only if the hint had leaked into it. The last four have no hint the translator acts on, or
    // name DUAL.
    const Case cases[] = {
        {"select /*+ FULL(T) */ 1 from velta_fin.titulo_pagar t, velta_fin.pagamento_titulo p",
         {"AS \"T\" NOT INDEXED, "}, {"AS \"P\" NOT INDEXED"}},
        {"select /*+FULL(titulo_pagar)*/ 1 from velta_fin.titulo_pagar", {"AS \"TITULO_PAGAR\" NOT INDEXED"}, {}},
        {"select /*+ FULL(F) */ 1 from velta_fin.titulo_pagar t, velta_mat.fornecedor f"
         " where t.codigo_fornecedor = f.codigo_fornecedor (+)",
         {"LEFT JOIN \"VELTA_MAT\".\"FORNECEDOR\" AS \"F\" NOT INDEXED ON "}, {}},
        // Only the block the hint follows: not its sub-query on the same alias.
        {"select /*+ FULL(T) */ (select count(*) from velta_fin.titulo_pagar t) from velta_fin.titulo_pagar t",
         {"FROM \"VELTA_FIN\".\"TITULO_PAGAR\" AS \"T\") AS ", "AS \"T\" NOT INDEXED"}, {"NOT INDEXED)"}},
        {"select /* FULL(T) */ 1 from velta_fin.titulo_pagar t", {}, {"NOT INDEXED"}},
        {"select 1 /*+ FULL(T) */ from velta_fin.titulo_pagar t", {}, {"NOT INDEXED"}},
        {"select --+ FULL(T)\n 1 from velta_fin.titulo_pagar t", {}, {"NOT INDEXED"}},
        {"select /*+ FULL(T) */ 1 from dual t", {}, {"NOT INDEXED"}},
    };
    for (const Case& c : cases) {
        // Translated before the trace is set up, so that a failed case shows the Oracle text
        // together with the SQL made from it.
        const QString sql = translate(c.oracle).statements.front().sql;
        SCOPED_TRACE(std::string(c.oracle) + "\n" + sql.toStdString());
        for (const char* text : c.present)
            EXPECT_TRUE(sql.contains(QLatin1String(text))) << text;
        for (const char* text : c.absent)
            EXPECT_FALSE(sql.contains(QLatin1String(text))) << text;
    }
}

// What the hint is for: the titles become the outer loop, read in their own
// order, and each payment is found through its title's key.
TEST_F(OracleTranslator, FullScanHintMakesTheTableTheOuterLoop)
{
    char* error = nullptr;
    // The indexes give SQLite a real choice. The first fits the filter on company and due date, so
    // without the hint it is the attractive way into the titles; the second finds payments by
    // title. With no index on the titles they would be scanned anyway, and the hint would have
    // nothing to prove.
    ASSERT_EQ(sqlite3_exec(db_,
                           "CREATE INDEX VELTA_FIN.IX_TITULO_VENCIMENTO ON TITULO_PAGAR (CODIGO_EMPRESA, DATA_VENCIMENTO);"
                           "CREATE INDEX VELTA_FIN.IX_PAGAMENTO_TITULO ON PAGAMENTO_TITULO (SEQUENCIAL_TITULO_PAGAR);",
                           nullptr, nullptr, &error),
              SQLITE_OK)
        << error;
    // Returns one row per step of SQLite's plan for the join, outer loop first, with the hint
    // inserted right after SELECT. An empty hint leaves just an extra blank.
    const auto plan = [&](const std::string& hint) {
        const QString sql = translate("select " + hint + " p.valor_liquido from velta_fin.titulo_pagar t,"
                                      " velta_fin.pagamento_titulo p where p.sequencial_titulo_pagar ="
                                      " t.sequencial_titulo_pagar and t.codigo_empresa in (1, 2)"
                                      " and t.data_vencimento >= :de and t.data_vencimento < :ate + 1")
                                .statements.front()
                                .sql;
        // Only the SQL is copied over, not the parameter names, so execute() does not complain
        // that :de and :ate are unbound. Their values are not needed, since EXPLAIN QUERY PLAN
        // describes the statement without running it.
        db::sqlite::TranslatedStatement explain;
        explain.sql = QStringLiteral("EXPLAIN QUERY PLAN ") + sql;
        Rows steps;
        // The last column of EXPLAIN QUERY PLAN is the readable description of the step; the
        // numbers before it are ids that the test does not need.
        for (const Row& r : execute(explain, {}))
            steps.push_back({r.back()});
        return steps;
    };
    // Each loop's words, outer first; SQLite's wording of a step varies a
    // little between its versions, its parts do not.
    struct Case {
        const char* hint;
        // The outer list has one entry per plan step, and the inner one holds the words that step
        // must contain, in no particular order.
        std::vector<std::vector<const char*>> words;
        // A word the first step must not contain, or null for no such check. With the hint, the
        // titles must be scanned without any index; SCAN alone would not show that, because SQLite
        // can also scan along an index.
        const char* notOuter;
    };
    const Case cases[] = {
        {"", {{"SEARCH", "IX_TITULO_VENCIMENTO"}, {"SEARCH", "IX_PAGAMENTO_TITULO"}}, nullptr},
        {"/*+ FULL(T) */", {{"SCAN"}, {"SEARCH", "IX_PAGAMENTO_TITULO"}}, "INDEX"},
    };
    for (const Case& c : cases) {
        const Rows steps = plan(c.hint);
        SCOPED_TRACE(std::string("hint: ") + c.hint);
        // Must be fatal, because k indexes both lists below. It also fails when SQLite adds a
        // further step to the plan.
        ASSERT_EQ(steps.size(), c.words.size());
        for (std::size_t k = 0; k < steps.size(); ++k) {
            for (const char* word : c.words[k])
                EXPECT_NE(steps[k].front().find(word), std::string::npos) << steps[k].front();
        }
        // std::string::find cannot take a null pointer, so the case without a forbidden word is
        // left out here.
        if (c.notOuter) {
            EXPECT_EQ(steps.front().front().find(c.notOuter), std::string::npos) << steps.front().front();
        }
    }
}

// ---- parameters and comments ----

TEST_F(OracleTranslator, ParametersNumberedOncePerNameInOrderAndCommentsDropped)
{
    // Of the names in the text, those inside the three comments must not count: :nao in the hint,
    // :tambem_nao after the dashes and ::FORNECEDOR in the switched-off section.
    const Translation t = translate(
        "select /*+ hint :nao */ :b x, :A y, :b z -- :tambem_nao\n from dual where :a = :1 /*FORNECEDOR(R) and"
        " ::FORNECEDOR = 1 FORNECEDOR(R)*/");
    const auto& s = t.statements.front();
    // Order of first appearance decides the number: :b is ?1, :A is ?2, the second :b is ?1 again,
    // :a is the same parameter as :A, and the one named 1 is third in the list. A name that is a
    // digit is thus still a name, not a position.
    EXPECT_EQ(s.paramNames, (std::vector<QString>{QStringLiteral("B"), QStringLiteral("A"), QStringLiteral("1")}));
    EXPECT_TRUE(s.sql.startsWith(QStringLiteral("SELECT ?1 AS \"X\", ?2 AS \"Y\", ?1 AS \"Z\""))) << s.sql.toStdString();
    EXPECT_FALSE(s.sql.contains(QStringLiteral("FORNECEDOR")));
}
TEST_F(OracleTranslator, ErrorCodeIsKeptOnTheException)
{
    try {
        translate("select 1 from velta_fin.nada");
        // Reached only if no exception came. FAIL() records the failure and returns from the test
        // without throwing, so the handler below cannot swallow it.
        FAIL() << "no error";
    } catch (const db::Error& e) {
        // The code is a plain number, so ORA-00942 is 942 without its leading zeros. Callers can
        // test it without parsing the message.
        EXPECT_EQ(e.oracleCode(), 942);
    }
}

// Kinds as the translation knows them before anything is bound: a selected
// parameter's kind is left to the binding.
TEST_F(OracleTranslator, ReportStatementKinds)
{
    // The names come from the outermost select list, while the kinds have to travel up through the
    // inline views and the four branches. DATA_LIQUIDACAO is a DateTime and TIPO_BAIXA a Float
    // although the pending branch selects NULL for both. DIA_ATRASO is a Float even though the
    // first result of its CASE is NULL.
    const std::vector<Column> expected = {
        {"TIPO", kText}, {"APROVACAO", kText}, {"CODIGO_EMPRESA", kFloat}, {"ESPECIE", kText},
        {"NUMERO_TITULO", kText}, {"DATA_EMISSAO", kDate}, {"DATA_VENCIMENTO", kDate},
        {"DATA_VENCIMENTO_ORIGINAL", kDate}, {"CHAVE", kFloat}, {"FAVORECIDO", kText}, {"FAVORECIDOS", kText},
        {"VALORS", kFloat}, {"TIPO_BAIXA", kFloat}, {"DATA_LIQUIDACAO", kDate}, {"VALOR", kFloat},
        {"OBSERVACAO", kText}, {"CONTA_FORNECEDOR", kText}, {"DIA_ATRASO", kFloat}, {"VALOR_ABERTO", kFloat},
        {"VALOR_TITULO", kFloat}, {"QTDE_TITULO", kFloat}, {":DATA_INICIAL", FieldKind::Unknown},
        {":DATA_FINAL", FieldKind::Unknown},
    };
    EXPECT_EQ(columnsOf(translate(reportStatement())), expected);
}

} // namespace
