// Any text as an Oracle statement: the translator either refuses it with a
// db::Error or produces SQLite statements that SQLite may prepare or refuse,
// never crashes, overflows or leaks.

#include "platform/db/Error.h"
#include "platform/db/sqlite/OracleTranslator.h"
#include "platform/erpdb/ErpDatabase.h"

#include <sqlite3.h>

#include <QString>

#include <cstddef>
#include <cstdint>
#include <memory>

namespace {

struct Session {
    erpdb::Handle db{erpdb::openInMemory({QStringLiteral("VELTA"), QStringLiteral("FUZZ"), QStringLiteral("FUZZ")})};
    std::unique_ptr<db::sqlite::Catalog> catalog = db::sqlite::makeSqliteCatalog(db.get());
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Session session; // the schema is built once; translation does not change it
    const QString sql = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    try {
        const db::sqlite::Translation t = db::sqlite::translate(sql, *session.catalog);
        for (const db::sqlite::TranslatedStatement& s : t.statements) {
            const QByteArray utf8 = s.sql.toUtf8();
            sqlite3_stmt* stmt = nullptr;
            sqlite3_prepare_v2(session.db.get(), utf8.constData(), static_cast<int>(utf8.size()), &stmt, nullptr);
            sqlite3_finalize(stmt);
        }
    } catch (const db::Error&) {
        // A refusal is a correct answer to a bad statement.
    }
    return 0;
}
