#include "Integrity.h"

#include "ErpDatabase.h"

#include "platform/db/Error.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QSaveFile>

#include <sqlite3.h>

#include <sys/stat.h>

namespace erpdb {

namespace {

// Beside the schema files; its lines are "SCHEMA state".
constexpr const char* kRecordName = ".velta-verificado";

// Size, time of change and inode; "-" for a missing or empty file (a
// write-ahead log holding nothing is as good as none).
QString fileState(const QString& path)
{
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0 || st.st_size == 0)
        return QStringLiteral("-");
    return QStringLiteral("%1:%2.%3:%4")
        .arg(st.st_size)
        .arg(st.st_mtim.tv_sec)
        .arg(st.st_mtim.tv_nsec)
        .arg(st.st_ino);
}

QHash<QString, QString> readRecord(const QString& file)
{
    QHash<QString, QString> states;
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return states;
    while (!f.atEnd()) {
        const QString line = QString::fromUtf8(f.readLine()).trimmed();
        const qsizetype space = line.indexOf(QLatin1Char(' '));
        if (space > 0)
            states.insert(line.left(space), line.mid(space + 1));
    }
    return states;
}

} // namespace

IntegrityCheck::IntegrityCheck(QString dir) : dir_(std::move(dir)) {}

QString IntegrityCheck::recordFile() const
{
    return QDir(dir_).filePath(QLatin1String(kRecordName));
}

QString IntegrityCheck::stateOf(const char* schema) const
{
    const QString file = schemaFile(dir_, schema);
    return fileState(file) + QLatin1Char(' ') + fileState(file + QStringLiteral("-wal"));
}

void IntegrityCheck::checkSchema(sqlite3* db, const char* schema) const
{
    // The full check, indexes against their tables included: the quick one
    // lets a changed value through now and then. About 1 s of CPU for the
    // titles file of a 100,000-title database, paid once after each change.
    // The schema names are ErpDatabase.h's constants.
    const QByteArray sql = QByteArrayLiteral("PRAGMA \"") + schema + "\".integrity_check(1)";
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db, sql.constData(), -1, &stmt, nullptr);
    QString verdict;
    if (rc == SQLITE_OK) {
        rc = sqlite3_step(stmt);
        if (rc == SQLITE_ROW)
            verdict = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
    }
    if (rc != SQLITE_ROW)
        verdict = QString::fromUtf8(sqlite3_errmsg(db));
    sqlite3_finalize(stmt);
    if (verdict != QLatin1String("ok"))
        throw db::Error::damaged(schemaFile(dir_, schema), verdict.simplified());
}

void IntegrityCheck::run(sqlite3* db) const
{
    const QHash<QString, QString> good = readRecord(recordFile());
    bool checked = false;
    for (const char* schema : kSchemas) {
        if (good.value(QLatin1String(schema)) == stateOf(schema))
            continue;
        checkSchema(db, schema);
        checked = true;
    }
    if (checked)
        recordGood();
}

void IntegrityCheck::recordGood() const
{
    QByteArray lines;
    for (const char* schema : kSchemas)
        lines += QByteArray(schema) + ' ' + stateOf(schema).toUtf8() + '\n';
    QSaveFile out(recordFile());
    if (!out.open(QIODevice::WriteOnly))
        return;
    out.write(lines);
    if (out.commit())
        QFile::setPermissions(recordFile(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

} // namespace erpdb
