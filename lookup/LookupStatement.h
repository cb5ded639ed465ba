#pragma once

// The statement texts of the lookup dialogs. The word-search dialogs wrap the
// caller's SELECT as an inline view followed by two marker lines; the search
// condition always sits between the markers and the ordering after the
// second. Every value the user types travels as a bind parameter; only
// column names taken from the query's own columns are written into the text,
// as quoted identifiers.

#include <QString>
#include <QStringList>

namespace lookup {

inline constexpr const char* kWhereMarker = "/* Clausula WHERE */";
inline constexpr const char* kOrderByMarker = "/* Clausula ORDER BY */";
// The bind parameter of a word search's condition.
inline constexpr const char* kSearchParam = "ValorPesquisa";

// `name` in double quotes, a double quote inside doubled.
QString quotedIdentifier(const QString& name);

// Where a LIKE pattern lets the searched text stand in the column.
enum class Placement { Anywhere, AtStart, AtEnd };
// `value` trimmed (blanks and control characters at both ends) with the
// percent signs of `placement`: "%v%", "v%" or "%v".
QString likePattern(Placement placement, const QString& value);

// The comparison of a search condition and the value bound to it.
struct Predicate {
    QString comparison; // "LIKE", "=", "<", ...
    QString pattern;    // the value bound to :ValorPesquisa
};

// The comparison for a comparison item ("Contendo", "Iniciado",
// "Finalizado", "=", "<", "<=", ">", ">=", "<>") and the search value. The
// value is trimmed and used whole; the user's % and _ keep their LIKE
// meaning.
Predicate predicate(const QString& operador, const QString& valor);

// The letter-case rule of a search.
enum class CaseRule { Upper, Lower, Identical };

// The search value after the case rule.
QString applyCaseRule(CaseRule rule, const QString& text);
// The searched column as the condition reads it: Upper("C"), Lower("C") or
// "C".
QString columnExpression(CaseRule rule, const QString& column);

// The lines that wrap `callerSql` as an inline view: `head`, the caller's
// statement as one line, `tail`, then the two markers.
QStringList wrappedStatement(const QString& head, const QString& callerSql, const QString& tail);

// Replaces the search condition of a wrapped statement: drops the lines from
// the last WHERE marker up to the last ORDER BY marker and puts the WHERE
// marker and `condition` back in their place. The ordering stays.
void replaceCondition(QStringList& lines, const QString& condition);

// Replaces the ordering of a wrapped statement: drops every line from the
// last ORDER BY marker on and appends the marker and
// ORDER BY "fieldName" (always ascending).
void replaceOrdering(QStringList& lines, const QString& fieldName);

// The single-choice dialog's re-sort of a free statement text `text` (lines
// joined, each ending in a line break) by the field `fieldName`: keeps the
// head and filter, alternates " ASC /* ORDER ASC */" and
// " DESC /* ORDER DESC */" on the same field, and drops the ordering when the
// text was ordered by the bare quoted name of that field.
QString reorderedByColumn(const QString& text, const QString& fieldName);

} // namespace lookup
