#pragma once

#include <QString>

#include <sqlite3.h>

#include <optional>
#include <unordered_map>
#include <vector>

namespace erpdb {

// The calls of one package routine for title after title while VELTA_FIN
// holds the same data for the connection: whether a call asks again for the
// title (and date) of the call before, how many different titles were asked
// in a row, and whether a book read during the run still holds.
//
// The data counts as the same only while the connection reads VELTA_FIN
// without writing to it (its own uncommitted changes would be lost to a
// rollback), and neither this connection nor another has changed it since
// (the file's data version and this connection's change count).
class TitleRun {
public:
    // Notes a call for (key, date); true when it asks for the same title at
    // the same date as the call before, with the data unchanged.
    bool note(sqlite3* db, double key, double date = 0);

    int titlesInARow() const { return titlesInARow_; }
    // The number of titles, once counted during the run (it cannot change
    // before the run ends).
    std::optional<double> titleCount() const { return titleCount_; }
    void setTitleCount(double count) { titleCount_ = count; }

    // A book read now, of every title at the current date, holds as long as
    // the data and the date stay the same.
    void bookRead();
    bool bookHolds() const;

private:
    struct Stamp {
        unsigned version = 0;
        sqlite3_int64 changes = 0;
        bool operator==(const Stamp&) const = default;
    };
    static std::optional<Stamp> stampOf(sqlite3* db);

    std::optional<Stamp> stamp_;   // nullopt: nothing may be reused
    double key_ = 0;
    double date_ = 0;
    int titlesInARow_ = 0;
    std::optional<double> titleCount_;
    std::optional<Stamp> bookStamp_;
    double bookDate_ = 0;
};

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

// The figures of every title by key, for a report that asks for them title
// after title. Title keys come from a sequence: when they are whole numbers
// with few gaps the figures lie in a table indexed by key, made once at its
// full size (one read to find a title, no node or bucket per title: a book
// of a million titles takes tens of megabytes less); other keys go through
// a hash.
class TitleBook {
public:
    TitleBook() = default;
    // A book for `count` titles whose keys lie from `low` to `high`.
    TitleBook(double low, double high, double count);

    // Adds a title's terms with no payments yet; a key added again replaces
    // the title. A key the table cannot hold moves the book to the hash.
    void add(double key, const TitleTerms& terms);
    // The title's figures, nullptr when there is no such title.
    TitleFigures* find(double key);
    const TitleFigures* find(double key) const;
    size_t size() const { return count_; }
    // Whether the titles are held by key rather than hashed, for tests.
    bool indexedByKey() const { return !table_.empty(); }

private:
    // The slot of `key` in the table, or -1.
    qint64 slotOf(double key) const;
    void moveToHash();

    // Dense keys: the title of key k at table_[k - first_], present_ telling
    // which slots hold one.
    double first_ = 0;
    std::vector<TitleFigures> table_;
    std::vector<bool> present_;
    // Other keys.
    std::unordered_map<double, TitleFigures> hashed_;
    size_t count_ = 0;
};

// The last title the amount routines worked out on a connection. A report
// asks for the open, updated and paid values, the additions and the discount
// of each title one after the other; they all rest on the same reads of the
// title and its payments. A statement that asks for title after title at one
// date (a report over many titles) is better served by a book of every title
// at that date.
class TitleMemo {
public:
    // The entry for (key, date): the remembered one when still valid, else a
    // fresh, empty one.
    TitleAtDate& entryFor(sqlite3* db, double key, double date);
    TitleRun& run() { return run_; }
    // The book of the last entry's date while it holds; nullptr otherwise.
    const TitleBook* book() const { return book_ && run_.bookHolds() ? &*book_ : nullptr; }
    void keepBook(TitleBook book);

private:
    TitleRun run_;
    TitleAtDate entry_;
    std::optional<TitleBook> book_;
};

// The text a text routine gives for every title (absent: NULL), read in one
// pass, and the run of titles it counts to know when that is worth it.
class TitleTexts {
public:
    using Book = std::unordered_map<double, QString>;

    // Notes a call for the title `key`.
    void note(sqlite3* db, double key);
    TitleRun& run() { return run_; }
    // The book while it holds; nullptr otherwise.
    const Book* book() const { return book_ && run_.bookHolds() ? &*book_ : nullptr; }
    void keepBook(Book book);

private:
    TitleRun run_;
    std::optional<Book> book_;
};

} // namespace erpdb
