// How a logged-in connection reads its files: mapped, sorts in memory, a
// cache sized to the data within a share of the machine's memory.

#include "SqlHelpers.h"

#include "platform/erpdb/ErpDatabase.h"
#include "platform/erpdb/ReadingSettings.h"

#include <QTemporaryDir>

namespace {

using namespace erpdb_test;
using erpdb::ReadingSettings;

constexpr qint64 kMiB = 1024 * 1024;
constexpr qint64 kGiB = 1024 * kMiB;

TEST(ReadingSettings, CacheFollowsTheDataWithinTheMemory)
{
    struct Case {
        const char* what;
        qint64 data;
        qint64 memory;
        qint64 cacheKiB;
    };
    const Case cases[] = {
        {"a small database keeps the former 32 MiB", 1 * kMiB, 16 * kGiB, 32 * 1024},
        {"the data and a quarter more", 320 * kMiB, 16 * kGiB, 400 * 1024},
        {"never more than an eighth of the memory", 4 * kGiB, 8 * kGiB, 1024 * 1024},
        {"unknown memory: at most 256 MiB", 4 * kGiB, 0, 256 * 1024},
        {"a small machine still gets the former 32 MiB", 320 * kMiB, 64 * kMiB, 32 * 1024},
    };
    for (const Case& c : cases) {
        const ReadingSettings settings = ReadingSettings::forData(c.data, c.memory);
        EXPECT_EQ(settings.cacheKiB, c.cacheKiB) << c.what;
        EXPECT_GT(settings.mmapBytes, 0) << c.what;
    }
}

class LoggedIn : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(tmp_.isValid());
        dir_ = tmp_.filePath(QStringLiteral("db"));
        erpdb::create(dir_, {QStringLiteral("velta"), QStringLiteral("s3nha"), QStringLiteral("PAPEL")});
    }
    QTemporaryDir tmp_;
    QString dir_;
};

TEST_F(LoggedIn, ReadsMappedWithSortsInMemoryAndKeepsTheLog)
{
    erpdb::Handle db(erpdb::open(dir_, QStringLiteral("velta"), QStringLiteral("s3nha")));
    EXPECT_EQ(number(db.get(), QStringLiteral("PRAGMA temp_store")), 2.0) << "MEMORY";
    for (const char* schema : erpdb::kSchemas) {
        const QString name = QLatin1String(schema);
        EXPECT_GT(*number(db.get(), QStringLiteral("PRAGMA %1.mmap_size").arg(name)), 0.0) << schema;
        EXPECT_LE(*number(db.get(), QStringLiteral("PRAGMA %1.cache_size").arg(name)), -32768.0) << schema;
        EXPECT_EQ(text(db.get(), QStringLiteral("PRAGMA %1.journal_mode").arg(name)), QStringLiteral("wal"))
            << schema;
    }
}

TEST_F(LoggedIn, WritesThroughTheMappingLastAndPassTheNextCheck)
{
    {
        erpdb::Handle db(erpdb::open(dir_, QStringLiteral("velta"), QStringLiteral("s3nha")));
        exec(db.get(), QStringLiteral("CREATE TABLE VELTA_FIN.MARCA (N INTEGER)"));
        exec(db.get(), QStringLiteral("WITH RECURSIVE s(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM s WHERE n < 20000)"
                                      " INSERT INTO VELTA_FIN.MARCA SELECT n FROM s"));
    }
    // The next logon runs the integrity check over the files just written.
    erpdb::Handle again(erpdb::open(dir_, QStringLiteral("velta"), QStringLiteral("s3nha")));
    EXPECT_EQ(number(again.get(), QStringLiteral("SELECT SUM(N) FROM VELTA_FIN.MARCA")), 20000.0 * 20001 / 2);
    EXPECT_EQ(text(again.get(), QStringLiteral("PRAGMA VELTA_FIN.integrity_check")), QStringLiteral("ok"));
}

} // namespace
