#include "NewDatabase.h"

#include "platform/db/Error.h"
#include "platform/erpdb/ErpDatabase.h"
#include "platform/files/OutputFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QByteArray native(const QString& path)
{
    return QFile::encodeName(path);
}

[[noreturn]] void cannotCreate(const QString& dir, const QString& why)
{
    throw db::Error(QStringLiteral("Não foi possível criar o banco de dados em %1: %2.").arg(dir, why));
}

[[noreturn]] void alreadyHolds(const QString& dir)
{
    throw db::Error(QStringLiteral("A pasta %1 já contém um banco de dados.").arg(dir));
}

// The folders from `dir` up that do not exist yet, deepest first.
QStringList missingFolders(const QString& dir)
{
    QStringList missing;
    for (QDir d(dir); !d.exists() && !d.isRoot(); d.setPath(QFileInfo(d.path()).absolutePath()))
        missing << d.path();
    return missing;
}

// Removes the folders this call made, deepest first, where they are still empty.
void removeMade(const QStringList& made)
{
    for (const QString& folder : made)
        ::rmdir(native(folder).constData());
}

QString makeBuildingFolder(const QString& parent, const QString& dir)
{
    QByteArray pattern = native(QDir(parent).filePath(QStringLiteral(".velta-db-XXXXXX")));
    if (!::mkdtemp(pattern.data())) // owner-only, as the database must be
        cannotCreate(dir, files::reasonOf(errno));
    return QFile::decodeName(pattern);
}

void build(const QString& building, const std::function<void(const QString&)>& fill)
{
    try {
        fill(building);
    } catch (...) {
        QDir(building).removeRecursively();
        throw;
    }
}

// A new folder: built beside it and renamed into place in one step; a
// folder that another call put there first is not replaced.
void createNewFolder(const QString& dir, const std::function<void(const QString&)>& fill)
{
    QStringList made = missingFolders(QFileInfo(dir).absolutePath());
    for (auto it = made.crbegin(); it != made.crend(); ++it) {
        if (::mkdir(native(*it).constData(), 0777) != 0 && errno != EEXIST) {
            const int error = errno;
            removeMade(made);
            cannotCreate(dir, files::reasonOf(error));
        }
    }
    QString building;
    try {
        building = makeBuildingFolder(QFileInfo(dir).absolutePath(), dir);
        build(building, fill);
    } catch (...) {
        removeMade(made);
        throw;
    }
    if (::rename(native(building).constData(), native(dir).constData()) != 0) {
        const int error = errno;
        QDir(building).removeRecursively();
        removeMade(made);
        if (error == ENOTEMPTY || error == EEXIST) {
            if (erpdb::holdsDatabase(dir))
                alreadyHolds(dir);
            cannotCreate(dir, QStringLiteral("a pasta foi criada por outro processo e não está vazia"));
        }
        cannotCreate(dir, files::reasonOf(error));
    }
}

// An existing folder: built inside it, then its files moved beside the
// folder's own, under a lock on the folder so that two calls take turns.
void createInExistingFolder(const QString& dir, const std::function<void(const QString&)>& fill)
{
    const int lock = ::open(native(dir).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (lock < 0)
        cannotCreate(dir, files::reasonOf(errno));
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); } // also releases the lock
    } closer{lock};
    if (::flock(lock, LOCK_EX | LOCK_NB) != 0)
        cannotCreate(dir, QStringLiteral("outro processo está criando um banco de dados nesta pasta"));
    if (erpdb::holdsDatabase(dir))
        alreadyHolds(dir);

    const QString building = makeBuildingFolder(dir, dir);
    build(building, fill);
    const QStringList names = QDir(building).entryList(QDir::Files | QDir::Hidden);
    std::vector<QString> moved;
    for (const QString& name : names) {
        const QString from = QDir(building).filePath(name);
        const QString to = QDir(dir).filePath(name);
        if (::renameat2(AT_FDCWD, native(from).constData(), AT_FDCWD, native(to).constData(), RENAME_NOREPLACE) != 0) {
            const int error = errno;
            for (const QString& back : moved)
                ::rename(native(QDir(dir).filePath(back)).constData(), native(QDir(building).filePath(back)).constData());
            QDir(building).removeRecursively();
            cannotCreate(dir, error == EEXIST ? QStringLiteral("o arquivo %1 já existe").arg(to) : files::reasonOf(error));
        }
        moved.push_back(name);
    }
    ::rmdir(native(building).constData());
}

} // namespace

void createDatabaseInPlace(const QString& dir, const std::function<void(const QString& building)>& build)
{
    const QString absolute = QFileInfo(dir).absoluteFilePath();
    if (erpdb::holdsDatabase(absolute))
        alreadyHolds(absolute);
    const QFileInfo info(absolute);
    if (!info.exists() && !info.isSymLink())
        createNewFolder(absolute, build);
    else if (info.isDir())
        createInExistingFolder(absolute, build);
    else
        cannotCreate(absolute, QStringLiteral("não é uma pasta"));
}
