#pragma once

#include "TitleMemo.h"

#include <QSet>
#include <QString>

#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace erpdb {

// Prepared statements of the package functions, prepared once per connection
// and reused for every row of the statements that call the functions.
//
// The cache never finalizes: SQLite refuses to close a connection that still
// has statements, so whoever closes it finalizes every statement first
// (erpdb::close does); by the time the connection's functions are destroyed
// the cached statements are gone.
class StatementCache {
public:
    StatementCache() = default;
    StatementCache(const StatementCache&) = delete;
    StatementCache& operator=(const StatementCache&) = delete;

    // The statement for `sql`, prepared on first use. Throws db::Error.
    sqlite3_stmt* get(sqlite3* db, const char* sql);

private:
    std::unordered_map<std::string, sqlite3_stmt*> statements_;
};

// One inconsistency collected by an online accounting posting that failed,
// kept until grava_inconsistencia writes it out.
struct PendingInconsistency {
    std::optional<double> empresa;
    double data = 0;
    std::optional<double> chave;
    QString especie;
    QString documento;
    QString descricao;
};

// What an Oracle session keeps in memory: the logged-in user, the roles set,
// the package variables. One object per connection, shared by the functions
// registered on it and freed with the last of them.
struct SessionState {
    QString user;                              // upper case
    QSet<QString> roles;                       // enabled with SET ROLE
    int definerCalls = 0;                      // package routines running (Rights.h)
    std::optional<double> empresa;             // VELTA.PKG_VELTA current company
    int nlsCalls = 0;                          // VELTA.SET_NLS_PARAMETERS calls
    std::vector<PendingInconsistency> inconsistencies;
    StatementCache statements;
    TitleMemo titles;
    TitleTexts costRemarks;    // CONCATENA_OBSERVACAO of every cost line
    TitleTexts paymentBanks;   // CONCATENA_CODIGO_BANCO
};

} // namespace erpdb
