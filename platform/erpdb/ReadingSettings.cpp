#include "ReadingSettings.h"

#include "ErpDatabase.h"

#include <QFileInfo>

#include <algorithm>

#include <unistd.h>

namespace erpdb {

namespace {

constexpr qint64 kKiB = 1024;
constexpr qint64 kMiB = 1024 * kKiB;
// What every connection had before the data decided it: enough for the
// package routines' lookups on a small database.
constexpr qint64 kMinimumCacheKiB = 32 * kKiB;
// A cache never takes more than this share of the machine's memory, nor this
// much in all when the memory is unknown.
constexpr qint64 kMemoryShare = 8;
constexpr qint64 kCacheCapWhenUnknown = 256 * kMiB;
// Larger than any database of a desktop; SQLite maps only the file's length
// and lowers the figure to its own build limit.
constexpr qint64 kMapLimit = qint64{2} * 1024 * kMiB;

} // namespace

ReadingSettings ReadingSettings::forData(qint64 dataBytes, qint64 physicalBytes)
{
    // A quarter more than the data leaves room for the sorts and the pages a
    // session writes.
    const qint64 wantedKiB = (std::max<qint64>(dataBytes, 0) + dataBytes / 4) / kKiB;
    const qint64 capKiB = (physicalBytes > 0 ? physicalBytes / kMemoryShare : kCacheCapWhenUnknown) / kKiB;
    ReadingSettings settings;
    settings.cacheKiB = std::max(kMinimumCacheKiB, std::min(wantedKiB, capKiB));
    settings.mmapBytes = kMapLimit;
    return settings;
}

qint64 databaseBytes(const QString& dir)
{
    qint64 bytes = 0;
    for (const char* schema : kSchemas) {
        const QString file = schemaFile(dir, schema);
        for (const char* suffix : {"", "-wal"})
            bytes += QFileInfo(file + QLatin1String(suffix)).size();
    }
    return bytes;
}

qint64 physicalMemoryBytes()
{
    const long pages = ::sysconf(_SC_PHYS_PAGES);
    const long pageSize = ::sysconf(_SC_PAGESIZE);
    return pages > 0 && pageSize > 0 ? qint64{pages} * pageSize : 0;
}

void applyReadingSettings(sqlite3* db, const ReadingSettings& settings)
{
    // The schema names are constants of this library; the figures are ours.
    const QByteArray cache = QByteArray::number(-settings.cacheKiB);
    const QByteArray mmap = QByteArray::number(settings.mmapBytes);
    QByteArray script = "PRAGMA temp_store = MEMORY;";
    for (const char* schema : kSchemas) {
        script += QByteArrayLiteral(" PRAGMA ") + schema + ".cache_size = " + cache + ";";
        script += QByteArrayLiteral(" PRAGMA ") + schema + ".mmap_size = " + mmap + ";";
    }
    execScript(db, script.constData());
}

} // namespace erpdb
