#pragma once

#include <QDate>
#include <QString>

#include <cstdint>

struct sqlite3;

namespace erpdb {

// A second login account of the demo database: it sees only the first
// group's companies (1, 2, 3) and not every species.
inline constexpr const char* kRestrictedUser = "FINANCEIRO";

// What the demo data generator makes.
struct DemoOptions {
    int titles = 1000;
    // Dates spread around this day, so that a report's default filters show data.
    QDate today = QDate::currentDate();
    // The admin account: it sees every company and species.
    QString adminUser = QStringLiteral("VELTA");
    // The password of kRestrictedUser's login; without one that user has
    // its companies and species but cannot log in.
    QString restrictedPassword;
    // Same seed, titles and today: the same rows, byte for byte.
    uint64_t seed = 0x56454c5441ULL;
};

// Fills an empty database (schema loaded, inside the caller's transaction)
// with realistic payables: companies and branches with logos, the companies
// each user may see, suppliers with valid CNPJs grouped under parent
// companies, entities, ledger accounts, banks and bank accounts, species and
// their users, indexes with daily quotations, titles in every approval state
// and origin with payments, invoice payments, abatements, electronic payment
// items, payment modes, remarks and cost remarks, and a few accounting
// inconsistencies. Titles 8 to 19 each hold one case a report must handle
// (see Showcase in DemoData.cpp). Settlement moments (DATA_BAIXA), electronic
// payment items and some invoice payments carry a time of day; emission, due
// and title payment dates are whole days. Throws db::Error.
void generateDemoData(sqlite3* db, const DemoOptions& options);

} // namespace erpdb
