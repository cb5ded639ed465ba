/*
 * Writes a file through a temporary one beside it and renames that over the target, so readers see
 * the old content or the complete new one. The target is resolved through its links and checked
 * before the temporary file is made, and again in commit() just before the rename. Private owns
 * the descriptor, the temporary name and its slot, and its destructor removes what was not
 * committed. The slots are process-wide state that the signal handler reads to remove the same
 * files. Standard output shares the interface but has no rename: bytes go straight out or are
 * copied from a temporary file.
 */
#include "OutputFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIODevice>
#include <QRandomGenerator>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>

#include <climits>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace files {

namespace {

// ---- temporary files an interrupt must remove ------------------------------
//
// A signal handler can only reach them through plain buffers of static
// storage. A slot is free (0), being filled or emptied (1), or armed (2).

constexpr int kSlots = 8;
// Includes the terminating zero, so the longest path a slot takes is 4095 bytes.
constexpr size_t kSlotPath = 4096;

struct Slot {
    std::atomic<int> state{0};
    char path[kSlotPath];
};

// Shared by all OutputFile objects of the process; static storage lets the handler read it without
// allocating or locking.
Slot gSlots[kSlots];

// Runs inside a signal handler, so it keeps to calls POSIX allows there: unlink, signal and raise.
extern "C" void removeTemporariesAndDie(int signal)
{
    for (Slot& slot : gSlots) {
        // State 1 is skipped because its path may be half copied.
        if (slot.state.load() == 2)
            ::unlink(slot.path);
    }
    // With the default action restored, the raised signal ends the process once the handler
    // returns, so the parent sees a death by that signal and not a normal exit.
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

// Returns the slot's number, or -1 when the path is too long or no slot is free. The file is then
// written all the same, but an interrupt leaves it behind.
int armSlot(const QByteArray& path)
{
    if (static_cast<size_t>(path.size()) >= kSlotPath)
        return -1;
    for (int i = 0; i < kSlots; ++i) {
        int expected = 0;
        // The exchange from 0 to 1 claims the slot for one thread; state 2 is stored after the
        // whole path is in place, so the handler cannot read an unfinished one.
        if (gSlots[i].state.compare_exchange_strong(expected, 1)) {
            std::memcpy(gSlots[i].path, path.constData(), static_cast<size_t>(path.size()) + 1);
            gSlots[i].state.store(2);
            return i;
        }
    }
    return -1; // more files at once than slots: that one is not cleaned
}

// Accepts the -1 of a failed armSlot(), so callers need not test for it.
void disarmSlot(int slot)
{
    if (slot < 0)
        return;
    // Leaving state 2 first takes the path out of the handler's reach before another thread can
    // claim the slot.
    gSlots[slot].state.store(1);
    gSlots[slot].state.store(0);
}

// ---- the device --------------------------------------------------------------

// Unbuffered writes to a file descriptor that keep the cause of a failure.
class DescriptorDevice : public QIODevice {
public:
    // Does not own the descriptor: whoever creates the device closes it. Unbuffered, so a write's
    // result is known when write() returns.
    explicit DescriptorDevice(int fd) : fd_(fd) { open(QIODevice::WriteOnly | QIODevice::Unbuffered); }
    bool isSequential() const override { return true; }
    int failure() const { return failure_; }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 size) override
    {
        // The first failure is kept and blocks later writes, so a full disk cannot leave a gap in
        // the middle followed by more data.
        if (failure_ != 0)
            return -1;
        qint64 done = 0;
        // write() may take fewer bytes than offered, so the rest is offered again; a call
        // interrupted by a signal is simply repeated.
        while (done < size) {
            const ssize_t n = ::write(fd_, data + done, static_cast<size_t>(size - done));
            if (n < 0) {
                if (errno == EINTR)
                    continue;
                failure_ = errno;
                setErrorString(reasonOf(failure_));
                return -1;
            }
            done += n;
        }
        return done;
    }

private:
    int fd_;
    int failure_ = 0;
};

// ---- the target ----------------------------------------------------------------

QString cannotWrite(const QString& target, const QString& why)
{
    // Both values go into one arg() call: chained calls would replace a "%2" that happens to stand
    // in the file's name.
    return QStringLiteral("Não foi possível gravar o arquivo %1: %2").arg(QDir::toNativeSeparators(target), why);
}

[[noreturn]] void refuse(const QString& target, const QString& why)
{
    throw WriteError(cannotWrite(target, why));
}

// The path as the system calls take it. Lengths are measured on this form, as the limits count
// bytes and not characters: in UTF-8 "ç" takes two.
QByteArray native(const QString& path)
{
    return QFile::encodeName(path);
}

QString folderOf(const QString& path)
{
    return QFileInfo(path).absolutePath();
}

// pathconf() gives -1 both on failure and for no fixed limit; 255 is assumed then.
long nameLimit(const QString& folder)
{
    const long limit = ::pathconf(native(folder).constData(), _PC_NAME_MAX);
    return limit > 0 ? limit : 255;
}

bool startsLikeSqlite(const QString& path)
{
    // O_NONBLOCK keeps the open from waiting for a writer should the path be a FIFO. A file that
    // cannot be opened counts as no database.
    const int fd = ::open(native(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    char head[16] = {};
    const ssize_t n = ::read(fd, head, sizeof head);
    ::close(fd);
    // Compares 16 bytes, the 15 visible characters and the zero that ends the literal, which is
    // part of SQLite's header. A shorter file does not match.
    return n == static_cast<ssize_t>(sizeof head) && std::memcmp(head, "SQLite format 3", 16) == 0;
}

// A database file, or the journal of one beside it.
bool isDatabaseFile(const QString& path)
{
    if (startsLikeSqlite(path))
        return true;
    // A journal has no such header itself, so the file it belongs to is looked at: for
    // "vendas.db-wal" that is "vendas.db".
    for (const char* suffix : {"-journal", "-wal", "-shm"}) {
        if (path.endsWith(QLatin1String(suffix)))
            return startsLikeSqlite(path.chopped(static_cast<qsizetype>(std::strlen(suffix))));
    }
    return false;
}

// Compares device and inode, so that a folder reached by a link or another spelling is still
// recognised. If either cannot be read the answer is false.
bool sameFolder(const QString& a, const QString& b)
{
    struct stat sa {}, sb {};
    return ::stat(native(a).constData(), &sa) == 0 && ::stat(native(b).constData(), &sb) == 0
           && sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

// What `given` stands for once its symbolic links are followed: the path of
// the file to replace or make, and its state when it exists.
struct Target {
    QString path;
    bool exists = false;
    struct stat st {};
};

// Follows the links one at a time, so that a link to a missing file yields the path where that
// file is to be made. Messages name `given`, the path the user knows.
Target resolve(const QString& given)
{
    Target target;
    target.path = QFileInfo(given).absoluteFilePath();
    for (int links = 0;; ++links) {
        // Up to 40 links are followed; the count is what ends a ring of links.
        if (links > 40)
            refuse(given, QStringLiteral("links simbólicos em laço"));
        // lstat() describes the link itself, where stat() would already have followed it.
        if (::lstat(native(target.path).constData(), &target.st) != 0) {
            const int error = errno;
            // A name over the limit is a new file the folder check refuses
            // with its length.
            if (error == ENOENT || (error == ENAMETOOLONG && native(folderOf(target.path)).size() < PATH_MAX))
                return target;
            // ENOTDIR means that a part of the path before the last name is a file.
            if (error == ENOTDIR)
                refuse(given, QStringLiteral("a pasta %1 não existe").arg(QDir::toNativeSeparators(folderOf(target.path))));
            refuse(given, reasonOf(error));
        }
        if (!S_ISLNK(target.st.st_mode)) {
            target.exists = true;
            return target;
        }
        const QString pointsTo = QFileInfo(target.path).symLinkTarget();
        if (pointsTo.isEmpty())
            refuse(given, QStringLiteral("o link simbólico não pode ser lido"));
        target.path = pointsTo;
    }
}

// The kind of file is settled first, so that isDatabaseFile() opens nothing but regular files.
void checkExisting(const QString& given, const Target& target)
{
    const mode_t mode = target.st.st_mode;
    if (S_ISDIR(mode))
        refuse(given, QStringLiteral("é uma pasta"));
    if (S_ISCHR(mode) || S_ISBLK(mode))
        refuse(given, QStringLiteral("é um dispositivo, não um arquivo comum"));
    if (S_ISFIFO(mode))
        refuse(given, QStringLiteral("é um FIFO (pipe nomeado), não um arquivo comum"));
    if (!S_ISREG(mode))
        refuse(given, QStringLiteral("não é um arquivo comum"));
    // Needed because a rename asks for rights on the folder, not on the file: without this test a
    // read-only file would be replaced.
    if (::access(native(target.path).constData(), W_OK) != 0)
        refuse(given, QStringLiteral("o arquivo existente é somente leitura para este usuário"));
    if (isDatabaseFile(target.path))
        refuse(given, QStringLiteral("é um arquivo de banco de dados"));
}

// Works on the folder of the resolved target, so a link elsewhere that leads into the protected
// folder is refused too.
void checkFolder(const QString& given, const Target& target, const TargetRules& rules)
{
    const QString folder = folderOf(target.path);
    struct stat st {};
    if (::stat(native(folder).constData(), &st) != 0) {
        if (errno == ENOENT || errno == ENOTDIR)
            refuse(given, QStringLiteral("a pasta %1 não existe").arg(QDir::toNativeSeparators(folder)));
        refuse(given, reasonOf(errno));
    }
    if (!S_ISDIR(st.st_mode))
        refuse(given, QStringLiteral("%1 não é uma pasta").arg(QDir::toNativeSeparators(folder)));
    if (!rules.protectedFolder.isEmpty() && sameFolder(folder, rules.protectedFolder))
        refuse(given, QStringLiteral("fica na pasta do banco de dados em uso (%1)")
                          .arg(QDir::toNativeSeparators(rules.protectedFolder)));
    // An existing file has proved that its name fits; for a new one the length is reported with
    // its numbers, which the system's own error would not give.
    if (!target.exists) {
        const qsizetype bytes = native(QFileInfo(target.path).fileName()).size();
        const long limit = nameLimit(folder);
        if (bytes > limit)
            refuse(given, QStringLiteral("o nome do arquivo tem %1 bytes; o sistema de arquivos aceita até %2")
                              .arg(bytes)
                              .arg(limit));
    }
    // Making the temporary file and renaming it both change the folder, which takes write and
    // search permission.
    if (::access(native(folder).constData(), W_OK | X_OK) != 0)
        refuse(given, QStringLiteral("sem permissão para gravar na pasta %1").arg(QDir::toNativeSeparators(folder)));
}

// The full set of checks, used by the constructor, checkTarget() and commit(). Throws WriteError
// at the first rule broken; otherwise returns the resolved target.
Target checked(const QString& given, const TargetRules& rules)
{
    if (given.isEmpty())
        throw WriteError(QStringLiteral("Arquivo de saída não informado"));
    const Target target = resolve(given);
    if (target.exists)
        checkExisting(given, target);
    checkFolder(given, target, rules);
    return target;
}

// A name for the temporary file: the target's name cut to a few dozen bytes
// (whole characters), so that it fits whatever the target's length.
QString temporaryName(const QString& targetName)
{
    // At most 64 bytes of the name remain; with the dot, six random characters and ".part" the
    // result is 76 bytes at most. A surrogate pair is removed as a whole.
    QString prefix = targetName;
    while (native(prefix).size() > 64)
        prefix.chop(prefix.size() >= 2 && prefix.at(prefix.size() - 1).isLowSurrogate() ? 2 : 1);
    static const char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    QString random;
    for (int i = 0; i < 6; ++i)
        random += QLatin1Char(kLetters[QRandomGenerator::global()->bounded(36)]);
    return prefix + QLatin1Char('.') + random + QStringLiteral(".part");
}

// Creates a new file beside `folder`'s others; the umask gives its
// permissions. Its name is armed for an interrupt before the file exists: an
// interrupt just after the creation would otherwise leave it behind.
int createTemporary(const QString& folder, const QString& targetName, QString& path, int& slot, int& error)
{
    // Another attempt is made only when the name is taken; any other error would come back with a
    // new name as well.
    for (int attempt = 0; attempt < 100; ++attempt) {
        path = QDir(folder).filePath(temporaryName(targetName));
        const QByteArray nativePath = native(path);
        slot = armSlot(nativePath);
        // O_EXCL makes the creation fail if the name exists, links included, so no other file is
        // opened or truncated.
        const int fd = ::open(nativePath.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0)
            return fd;
        // Saved before any further call can change errno.
        const int openError = errno;
        disarmSlot(slot);
        slot = -1;
        if (openError != EEXIST) {
            error = openError;
            return -1;
        }
    }
    error = EEXIST;
    return -1;
}

} // namespace

// The errors without a text of their own are reported by number, so a message still tells them
// apart.
QString reasonOf(int error)
{
    switch (error) {
    case ENOSPC: return QStringLiteral("sem espaço no disco");
    case EDQUOT: return QStringLiteral("sem espaço na cota de disco do usuário");
    case EACCES: return QStringLiteral("permissão negada");
    case EPERM: return QStringLiteral("operação não permitida");
    case EROFS: return QStringLiteral("o sistema de arquivos é somente leitura");
    case ENOENT: return QStringLiteral("o arquivo ou a pasta não existe");
    case ENOTDIR: return QStringLiteral("uma parte do caminho não é uma pasta");
    case EISDIR: return QStringLiteral("é uma pasta");
    case ENAMETOOLONG: return QStringLiteral("nome de arquivo ou caminho longo demais");
    case ELOOP: return QStringLiteral("links simbólicos em laço");
    case EIO: return QStringLiteral("erro de leitura ou gravação no disco");
    case EFBIG: return QStringLiteral("arquivo grande demais");
    case EMFILE:
    case ENFILE: return QStringLiteral("arquivos abertos demais");
    case ENOMEM: return QStringLiteral("memória insuficiente");
    case EPIPE: return QStringLiteral("quem lia a saída a fechou");
    case EBADF: return QStringLiteral("a saída não está aberta");
    case EBUSY:
    case ETXTBSY: return QStringLiteral("o arquivo está em uso");
    case EEXIST: return QStringLiteral("o arquivo já existe");
    case EINVAL: return QStringLiteral("a saída não aceita estes dados");
    default: return QStringLiteral("erro do sistema número %1").arg(error);
    }
}

class OutputFile::Private {
public:
    // The name is removed while the slot is still armed, so an interrupt in between finds either
    // the file or nothing to do. It also runs when the OutputFile constructor throws, as d_ is
    // complete by then.
    ~Private()
    {
        device.reset();
        if (fd >= 0 && ownsFd)
            ::close(fd);
        if (!temporary.isEmpty())
            ::unlink(native(temporary).constData());
        disarmSlot(slot);
    }

    [[noreturn]] void fail(const QString& why) const
    {
        if (toStandardOutput)
            throw WriteError(QStringLiteral("Não foi possível gravar na saída padrão: %1").arg(why));
        refuse(given, why);
    }

    void openTemporary(const QString& folder, const QString& name)
    {
        int error = 0;
        fd = createTemporary(folder, name, temporary, slot, error);
        if (fd < 0) {
            // createTemporary() leaves the last name it tried here; kept, the destructor would
            // unlink a file that this object did not make.
            temporary.clear();
            fail(reasonOf(error));
        }
        ownsFd = true;
    }

    QString given;
    TargetRules rules;
    bool toStandardOutput = false;
    int fd = -1;
    // False for the process's own standard output, which must stay open after this object is gone.
    bool ownsFd = false;
    QString temporary; // empty once committed or when there is none
    int slot = -1;
    std::unique_ptr<DescriptorDevice> device;
};

OutputFile::OutputFile(const QString& target, const TargetRules& rules) : d_(std::make_unique<Private>())
{
    d_->given = target;
    d_->rules = rules;
    // The checks come before anything is created, so a refused target leaves no trace.
    const Target resolved = checked(target, rules);
    d_->openTemporary(folderOf(resolved.path), QFileInfo(resolved.path).fileName());
    // Owner before mode: changing the owner can clear the set-user-ID and set-group-ID bits, which
    // the mode then restores.
    if (resolved.exists) {
        // The replacement is the same file to its owner and readers.
        if (resolved.st.st_uid != ::geteuid() || resolved.st.st_gid != ::getegid())
            (void)::fchown(d_->fd, resolved.st.st_uid, resolved.st.st_gid);
        ::fchmod(d_->fd, resolved.st.st_mode & 07777);
    }
}

OutputFile::OutputFile(StandardOutputTag) : d_(std::make_unique<Private>())
{
    d_->toStandardOutput = true;
    d_->fd = STDOUT_FILENO;
}

std::unique_ptr<OutputFile> OutputFile::standardOutput()
{
    return std::unique_ptr<OutputFile>(new OutputFile(StandardOutputTag{}));
}

// Reserves nothing, so the constructor checks again.
void OutputFile::checkTarget(const QString& target, const TargetRules& rules)
{
    (void)checked(target, rules);
}

OutputFile::~OutputFile() = default;

QString OutputFile::displayName() const
{
    return d_->toStandardOutput ? QStringLiteral("saída padrão") : QDir::toNativeSeparators(d_->given);
}

QIODevice& OutputFile::device()
{
    // Made on first use and kept, so that check() can later ask it for the failure.
    if (!d_->device)
        d_->device = std::make_unique<DescriptorDevice>(d_->fd);
    return *d_->device;
}

QString OutputFile::temporaryPath()
{
    // Replaces the standard output descriptor in `fd` by that of the temporary file; commit()
    // therefore names STDOUT_FILENO itself. A second call finds the name set and returns the same
    // path.
    if (d_->toStandardOutput && d_->temporary.isEmpty())
        d_->openTemporary(QDir::tempPath(), QStringLiteral("velta-saida"));
    // The writer opens the path itself, so this descriptor is not needed; -1 tells commit() to
    // open the file again for the sync.
    if (d_->fd >= 0 && d_->ownsFd) {
        ::close(d_->fd);
        d_->fd = -1;
    }
    return d_->temporary;
}

void OutputFile::check() const
{
    if (d_->device && d_->device->failure() != 0)
        d_->fail(reasonOf(d_->device->failure()));
}

void OutputFile::commit()
{
    Private& d = *d_;
    // A failed write stops the commit before an incomplete file can replace the target.
    check();
    if (d.toStandardOutput) {
        // Empty when the bytes went out through device(); nothing is left to do then.
        if (!d.temporary.isEmpty()) {
            QFile written(d.temporary);
            if (!written.open(QIODevice::ReadOnly))
                d.fail(reasonOf(ENOENT));
            DescriptorDevice out(STDOUT_FILENO);
            while (!written.atEnd()) {
                // Copied in pieces of 65536 bytes, so a large report is not held in memory. The
                // destructor removes the temporary file afterwards.
                const QByteArray chunk = written.read(1 << 16);
                if (out.write(chunk) != chunk.size())
                    d.fail(reasonOf(out.failure()));
            }
        }
        return;
    }
    // The name is cleared by a successful commit, so a second one ends here.
    if (d.temporary.isEmpty())
        d.fail(QStringLiteral("o arquivo já foi gravado"));
    // The bytes reach the disk before the name points at them.
    int fd = d.fd;
    // fsync() works on the file, not the descriptor, so a read-only one also covers what another
    // writer wrote.
    if (fd < 0)
        fd = ::open(native(d.temporary).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0 || ::fsync(fd) != 0) {
        const int error = errno;
        // Closes the descriptor opened above; one held in d.fd is left to the destructor.
        if (fd >= 0 && fd != d.fd)
            ::close(fd);
        d.fail(reasonOf(error));
    }
    // Some file systems report a failed write only at close, so its result counts as well.
    const int closed = ::close(fd);
    const int closeError = errno;
    // Cleared even if close() failed: the number may already belong to another file, and the
    // destructor would close that.
    d.fd = -1;
    if (closed != 0)
        d.fail(reasonOf(closeError));
    // Checked again: the target may have changed while the file was written.
    const Target target = checked(d.given, d.rules);
    // On failure the temporary name is still set, so the destructor removes the file and the
    // target stays as it was.
    if (::rename(native(d.temporary).constData(), native(target.path).constData()) != 0)
        d.fail(reasonOf(errno));
    // From here the file lives under the target's name and the destructor has nothing to remove.
    d.temporary.clear();
    disarmSlot(d.slot);
    d.slot = -1;
}

void OutputFile::removeTemporaryFilesOnInterrupt()
{
    // Zero flags leave a signal blocked while its own handler runs, so the raise() inside takes
    // effect on return.
    struct sigaction action {};
    action.sa_handler = removeTemporariesAndDie;
    sigemptyset(&action.sa_mask);
    // A closed pipe (SIGPIPE) and a closed terminal (SIGHUP) end the
    // program as an interrupt does.
    for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGPIPE})
        sigaction(signal, &action, nullptr);
}

} // namespace files
