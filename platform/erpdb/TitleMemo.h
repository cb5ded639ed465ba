#pragma once

#include <sqlite3.h>

#include <optional>

namespace erpdb {

// The terms of a payable title that its amounts depend on.
struct TitleTerms {
    double valor = 0;
    double abatimento = 0;
    double vencimento = 0;
    double indice = 1;
    double jurosDia = 0;       // percent per day late
    double multa = 0;          // percent, once when late
    double desconto = 0;       // granted when paid up to limiteDesconto
    std::optional<double> limiteDesconto;
};

// What VELTA_FIN.PKG_TITULO_PAGAR has worked out for one title at one date.
// The routines fill it as they need: terms and open value first, the rest
// when asked for.
struct TitleAtDate {
    double key = 0;
    double date = 0;
    bool termsRead = false;
    std::optional<TitleTerms> terms;   // nullopt: no such title
    std::optional<double> open;
    std::optional<double> updated;
    std::optional<double> paid;
};

// The last title the package routines worked out on a connection. A report
// asks for the open, updated and paid values, the additions and the discount
// of each title one after the other; they all rest on the same reads of the
// title and its payments.
//
// The entry is reused only while VELTA_FIN holds the same data for this
// connection: the connection reads it without writing to it (its own
// uncommitted changes would be lost to a rollback), and neither this
// connection nor another has changed it since (the file's data version and
// this connection's change count).
class TitleMemo {
public:
    // The entry for (key, date): the remembered one when still valid, else a
    // fresh, empty one.
    TitleAtDate& entryFor(sqlite3* db, double key, double date);

private:
    struct Stamp {
        unsigned version = 0;
        sqlite3_int64 changes = 0;
        bool operator==(const Stamp&) const = default;
    };
    static std::optional<Stamp> stampOf(sqlite3* db);

    TitleAtDate entry_;
    std::optional<Stamp> stamp_;   // nullopt: entry_ must not be reused
};

} // namespace erpdb
