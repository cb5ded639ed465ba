#pragma once

// The one rule by which every program of the system writes a file the user
// asked for (a report's CSV, PDF or workbook, a screenshot):
//
// - the target is a regular file or a new one in an existing folder; a
//   symbolic link is followed to the file it names (and the link stays);
//   a folder, a device, a FIFO, a socket, an SQLite database file or any
//   file of a protected folder (the database being read) is refused;
// - an existing file the user may not write is refused and left untouched;
// - the bytes go to a temporary file beside the target (a short name, so a
//   target name of any allowed length works), which replaces the target in
//   one step only when complete; a failed or interrupted write leaves the
//   earlier file as it was and nothing beside it;
// - a new file gets the permissions the umask gives; a replaced file keeps
//   its own;
// - failures are WriteError with a Portuguese message naming the file and
//   the cause ("sem espaço no disco", ...).
//
// Standard output is a target too (standardOutput()), for reports that are
// piped.

#include <QString>

#include <memory>
#include <stdexcept>

class QIODevice;

namespace files {

class WriteError : public std::runtime_error {
public:
    explicit WriteError(const QString& message) : std::runtime_error(message.toStdString()) {}
    QString message() const { return QString::fromUtf8(what()); }
};

// The cause of a failed system call, in Portuguese ("sem espaço no disco").
QString reasonOf(int error);

struct TargetRules {
    // A folder no output may be written into: the database being read.
    QString protectedFolder;
};

class OutputFile {
public:
    // Checks `target` (throws WriteError) and opens the temporary file.
    explicit OutputFile(const QString& target, const TargetRules& rules = {});
    // Standard output: written as it comes (device()) or, for writers that
    // need a file of their own (temporaryPath()), copied out on commit().
    static std::unique_ptr<OutputFile> standardOutput();
    // "-" names standard output on the programs' command lines.
    static bool namesStandardOutput(const QString& target) { return target == QLatin1String("-"); }
    // Throws WriteError when `target` may not be written; writes nothing.
    static void checkTarget(const QString& target, const TargetRules& rules = {});

    // Without commit() the temporary file is removed and the target stays.
    ~OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    // What messages call the target: its path as given, or "saída padrão".
    QString displayName() const;

    // Where the bytes go, unbuffered; a failed write sets its error string
    // and returns -1.
    QIODevice& device();
    // For a writer that opens the file by its name itself: the temporary
    // file's path. device() must not be used then.
    QString temporaryPath();

    // Throws WriteError naming the cause when a write to device() failed
    // (for writers whose own error says less).
    void check() const;

    // Flushes, syncs and puts the file in place. Throws WriteError; the
    // earlier file then stays untouched.
    void commit();

    // Removes every temporary file still open when SIGINT, SIGTERM, SIGHUP
    // or SIGPIPE arrives, then ends the process by that signal. For programs (a host
    // process keeps its own signal handling).
    static void removeTemporaryFilesOnInterrupt();

private:
    struct StandardOutputTag {};
    explicit OutputFile(StandardOutputTag);

    class Private;
    std::unique_ptr<Private> d_;
};

} // namespace files
