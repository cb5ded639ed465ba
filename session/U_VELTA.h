#pragma once

// The shared database routines that every window uses for small database
// tasks. Each routine that talks to the database makes its own query on the
// alias "Data_Base", runs its statement(s) and frees the query on every way
// out; none keeps state between calls. Database errors propagate as
// db::Error.

#include "platform/db/DateTime.h"
#include "platform/db/Variant.h"

#include <QImage>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

namespace db {
class Query;
}

// The name of a company in upper case (ASCII letters only; accented letters
// stay as stored); "<Todas>" for a code of zero or below, without touching
// the database; empty for an unknown code.
QString NomeEmpresa(double codigo);

// The logo of the current company, or none. Never fails: any error gives
// none.
std::optional<QImage> LogotipoEmpresa();

// The database user name.
QString UsuarioBanco();

// The first column of the first row of
//   SELECT campo FROM tabela WHERE chave = :1 [AND (condicao)]
// with `valor` bound as text, in its own kind; null when no row matches.
// `tabela`, `campo`, `chave` and `condicao` are SQL written by the calling
// code, never text typed by a user; the compared value always travels as
// the parameter.
db::Variant BuscaCampo(const QString& tabela, const QString& campo, const QString& chave,
                       const QString& condicao, const db::Variant& valor);

// The current company of the database session as a 32-bit integer (0 when
// the session has none).
db::Variant EmpresaAtual();

// Replaces `antigo` by `novo` in every line of the query's SQL.
void SubstituiTextoSQL(db::Query& consulta, const QString& antigo, const QString& novo);

// The server's date and time.
db::Days DataHoraServidor();

// Empties the key list `chave` of VELTA.CLAUSULA_IN.
void LimpaClausulaIn(int32_t chave);

// Adds `valor` to the key list `chave`, in the value column of its kind:
// numbers in NUMERO, date-times in DATA, texts in CARACTER. Any other kind
// (empty and null included) raises "Tipo de dado inválido!" before any
// statement runs.
void InsereClausulaIn(int32_t chave, const db::Variant& valor);

// `texto` with every occurrence of `antigo` replaced by `novo`, left to
// right, without overlaps and without searching the inserted text again. An
// empty `antigo` matches nothing.
QString SubstituiTexto(const QString& texto, const QString& antigo, const QString& novo);

// Switches the named optional sections of the query's SQL on (`ligar`) or
// off. On: /*NAME(I)*/ ... /*NAME(F)*/ with single colons. Off:
// /*NAME(R) ... NAME(R)*/ with every colon doubled, so that the section
// creates no parameter. The SQL is written back once, even when unchanged.
void AlternaHints(db::Query& consulta, const QStringList& nomes, bool ligar);

// Reads the host's connection parameters from velta.velta_session (rows
// named "*BDE*" + parameter, in N_VALUE order) as "NAME=value" lines, each
// followed by a line break, then deletes those rows.
QString LeParametrosSessao();

// The text form in which a value is bound as text: a text unchanged; a
// number in the process's number format; a date-time as the short date,
// followed by a blank and the time unless it is midnight.
QString TextoDoValor(const db::Variant& valor);
