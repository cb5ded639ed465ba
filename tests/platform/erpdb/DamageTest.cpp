// A damaged database file is refused at logon with ORA-01578 naming the
// file, whatever kind of damage it is; a sound one logs on.

#include "platform/db/Error.h"
#include "platform/erpdb/DemoData.h"
#include "platform/erpdb/ErpDatabase.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

namespace {

const QString kAdmin = QStringLiteral("VELTA");
const QString kPassword = QStringLiteral("s3nha");

int pageSize(const QByteArray& file)
{
    const int size = (static_cast<unsigned char>(file[16]) << 8) | static_cast<unsigned char>(file[17]);
    return size == 1 ? 65536 : size;
}

// Overwrites `bytes` at `offset` of the file in place.
void overwrite(const QString& path, qint64 offset, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.seek(offset));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

struct Damage {
    const char* what;
    const char* schema;
    std::function<void(const QString& path, const QByteArray& content)> apply;
};

TEST(DamagedDatabase, IsRefusedAtLogonNamingTheFile)
{
    const Damage damages[] = {
        {"a page of garbage", "VELTA_FIN",
         [](const QString& path, const QByteArray& content) {
             QByteArray garbage(pageSize(content), '\0');
             for (int i = 0; i < garbage.size(); ++i)
                 garbage[i] = static_cast<char>((i * 7919 + 13) & 0xff);
             overwrite(path, 3LL * pageSize(content), garbage);
         }},
        {"a zeroed page", "VELTA_FIN",
         [](const QString& path, const QByteArray& content) {
             overwrite(path, (content.size() / pageSize(content) / 2) * pageSize(content), QByteArray(pageSize(content), '\0'));
         }},
        {"a page's kind", "VELTA_FIN",
         [](const QString& path, const QByteArray& content) { overwrite(path, 4LL * pageSize(content), QByteArray(1, '\x07')); }},
        {"the file's header", "VELTA",
         [](const QString& path, const QByteArray&) { overwrite(path, 0, QByteArray("not a database!!")); }},
        {"the file cut short", "VELTA_MAT",
         [](const QString& path, const QByteArray& content) { QFile::resize(path, content.size() / 2); }},
    };
    for (const Damage& d : damages) {
        QTemporaryDir tmp;
        const QString dir = tmp.filePath(QStringLiteral("db"));
        erpdb::DemoOptions options;
        options.titles = 60;
        erpdb::create(dir, {kAdmin, kPassword, QStringLiteral("PAPEL"), erpdb::HashCost::Demo},
                      [&](sqlite3* db) { erpdb::generateDemoData(db, options); });
        ASSERT_NO_THROW(erpdb::Handle(erpdb::open(dir, kAdmin, kPassword))) << d.what;

        const QString path = erpdb::schemaFile(dir, d.schema);
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray content = f.readAll();
        f.close();
        d.apply(path, content);
        try {
            erpdb::Handle db(erpdb::open(dir, kAdmin, kPassword));
            ADD_FAILURE() << d.what << ": logged on to a damaged database";
        } catch (const db::Error& e) {
            EXPECT_EQ(e.oracleCode(), 1578) << d.what << ": " << e.message().toStdString();
            EXPECT_TRUE(e.message().contains(path)) << d.what << ": " << e.message().toStdString();
            EXPECT_TRUE(e.message().contains(QStringLiteral("danificado"))) << e.message().toStdString();
        }
    }
}

} // namespace
