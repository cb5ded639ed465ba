#pragma once

#include "SessionState.h"

#include <QString>

#include <memory>
#include <optional>

struct sqlite3;
struct sqlite3_context;
struct sqlite3_stmt;
struct sqlite3_value;

namespace erpdb {

// One call of a package routine: its arguments, its session and its result.
// Routines raise Oracle errors by throwing db::Error; the registry turns them
// into the function's error ("ORA-nnnnn: texto").
class Call {
public:
    Call(sqlite3_context* ctx, int argc, sqlite3_value** argv, SessionState& session);

    SessionState& session() { return session_; }
    sqlite3* db() const;
    int argCount() const { return argc_; }

    bool isNull(int i) const;
    // A number argument; NULL gives nullopt, a text that is no number raises
    // ORA-01722 as Oracle's implicit conversion does.
    std::optional<double> number(int i) const;
    std::optional<QString> text(int i) const;   // NULL and '' give nullopt
    // A date argument in days; a text is read in the session's format
    // "DD/MM/YYYY [HH24:MI[:SS]]" and refused as Oracle does (ORA-01858,
    // ORA-01843, ORA-01847).
    std::optional<double> date(int i) const;

    void setNull();
    void setNumber(double v);
    void setNumber(std::optional<double> v);
    void setText(const std::optional<QString>& v);

private:
    sqlite3_context* ctx_;
    int argc_;
    sqlite3_value** argv_;
    SessionState& session_;
};

using RoutineFn = void (*)(Call&);

// How the data dictionary describes a routine (see Dictionary.h).
struct RoutineDefinition {
    const char* owner;        // 'VELTA_FIN'
    const char* package;      // 'PKG_TITULO_PAGAR'; nullptr for a standalone routine
    const char* name;         // 'VALOR_ABERTO'
    const char* returnKind;   // 'NUMBER', 'VARCHAR2'; nullptr for a procedure
    int minArgs;
    int maxArgs;
    RoutineFn fn;
    bool deterministic = false;  // same arguments, same result within a statement
};

// Registers routines on one connection and lists them in temp.ORA_ROUTINES.
class RoutineRegistry {
public:
    RoutineRegistry(sqlite3* db, std::shared_ptr<SessionState> session);

    void add(const RoutineDefinition& routine);
    // A function under its own name, not listed in the dictionary
    // (ORA_USER, ORA_SET_ROLE).
    void addPlain(const char* sqliteName, int argCount, RoutineFn fn, bool innocuous);

    // The name a routine is registered under: OWNER__PACKAGE__NAME.
    static QString sqliteName(const RoutineDefinition& routine);

private:
    void registerFunction(const QByteArray& name, int argCount, RoutineFn fn, int flags);

    sqlite3* db_;
    std::shared_ptr<SessionState> session_;
};

// A cached statement of the package functions, reset when it goes out of
// scope so the next call finds it ready.
class CachedQuery {
public:
    CachedQuery(Call& call, const char* sql);
    ~CachedQuery();
    CachedQuery(const CachedQuery&) = delete;
    CachedQuery& operator=(const CachedQuery&) = delete;

    CachedQuery& bind(int index, double v);
    CachedQuery& bind(int index, std::optional<double> v);   // nullopt binds NULL
    CachedQuery& bind(int index, const QString& v);          // '' binds NULL, as in Oracle
    // Steps to the next row; false at the end. Throws db::Error on failure.
    bool next();

    bool isNull(int column) const;
    double number(int column) const;
    std::optional<double> optNumber(int column) const;
    QString text(int column) const;

private:
    sqlite3* db_;
    sqlite3_stmt* stmt_;
};

// Throws the Oracle error of a statement that failed inside a routine.
[[noreturn]] void throwRecursiveSqlError(sqlite3* db);

// Whether a routine that has been asked for title after title (`run`) is
// better served from now on by a book of every title, read in one pass:
// weighed at every 256th title of a run, and true once the run holds an
// eighth of all titles (one pass over the tables costs about as much as that
// many titles one by one).
bool bookWorthReading(Call& call, TitleRun& run);

// Money is kept in cents: rounds half away from zero, forgiving the binary
// representation of values such as 2.675.
double roundCents(double v);

} // namespace erpdb
