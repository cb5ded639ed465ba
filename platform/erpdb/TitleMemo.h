#pragma once

#include <sqlite3.h>

#include <optional>
#include <unordered_map>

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
    // The sums of its payments up to the date, when a book gave them.
    std::optional<double> principalSettled;
    std::optional<double> netPaid;
    std::optional<double> open;
    std::optional<double> updated;
    std::optional<double> paid;
};

// The terms of every title and the sums of its payments up to one date, read
// in one pass over the tables.
struct TitleFigures {
    TitleTerms terms;
    double principalSettled = 0;   // VALOR_BRUTO of its payments
    double netPaid = 0;            // VALOR_LIQUIDO of its payments
};
using TitleBook = std::unordered_map<double, TitleFigures>;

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
//
// A statement that asks for title after title at one date (a report over
// many titles) is better served by reading every title at once: the memo
// counts the titles asked in a row at the same date with no change in
// between, and keeps a book of that date under the same rule of reuse.
class TitleMemo {
public:
    // The entry for (key, date): the remembered one when still valid, else a
    // fresh, empty one.
    TitleAtDate& entryFor(sqlite3* db, double key, double date);

    // Different titles asked in a row at the date of the last entry, with
    // nothing changed in between.
    int titlesInARow() const { return titlesInARow_; }
    // The book of the last entry's date, when one was kept since the data
    // last changed; nullptr otherwise.
    const TitleBook* book() const;
    void keepBook(TitleBook book);
    // The number of titles, once counted during the run (it cannot change
    // before the run ends).
    std::optional<double> titleCount() const { return titleCount_; }
    void setTitleCount(double count) { titleCount_ = count; }

private:
    struct Stamp {
        unsigned version = 0;
        sqlite3_int64 changes = 0;
        bool operator==(const Stamp&) const = default;
    };
    static std::optional<Stamp> stampOf(sqlite3* db);

    TitleAtDate entry_;
    std::optional<Stamp> stamp_;   // nullopt: entry_ must not be reused
    int titlesInARow_ = 0;
    std::optional<double> titleCount_;
    std::optional<TitleBook> book_;
    double bookDate_ = 0;
    std::optional<Stamp> bookStamp_;
};

} // namespace erpdb
