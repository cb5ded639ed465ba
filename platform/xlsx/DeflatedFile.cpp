/*
 * Feeds sheet bytes through zlib in pieces and appends what comes out to a temporary file, keeping
 * a running checksum and both lengths for the zip records. Input passes from write() or finish()
 * to deflateInput(), which empties the output buffer into the file after each deflate call;
 * copyTo() later reads the file back from its beginning. The two free functions do the same raw
 * format in memory, for pieces small enough to hold whole.
 */
#include "DeflatedFile.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstdlib>
#include <stdexcept>
#include <system_error>

#include <unistd.h>

namespace xlsx {

namespace {

constexpr size_t kChunk = 256 * 1024;
constexpr int kRawWindowBits = -15; // raw deflate, as a zip entry holds it

[[noreturn]] void throwErrno()
{
    throw std::system_error(errno, std::generic_category());
}

// Unnamed from the start: nothing is left behind, whatever ends the process.
int openUnnamedTemporary()
{
    QByteArray pattern = QFile::encodeName(QDir::tempPath() + QStringLiteral("/velta-planilha-XXXXXX"));
    const int fd = ::mkstemp(pattern.data());
    if (fd < 0)
        throwErrno();
    ::unlink(pattern.constData());
    return fd;
}

} // namespace

void writeAll(int fd, const char* bytes, size_t size)
{
    // write() may accept only part of the bytes, so the loop moves past what was taken; a call
    // interrupted by a signal before writing anything is repeated.
    while (size > 0) {
        const ssize_t n = ::write(fd, bytes, size);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            throwErrno();
        }
        bytes += n;
        size -= static_cast<size_t>(n);
    }
}

DeflatedFile::DeflatedFile(int level)
{
    if (deflateInit2(&zs_, level, Z_DEFLATED, kRawWindowBits, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        throw std::bad_alloc();
    try {
        fd_ = openUnnamedTemporary();
    } catch (...) {
        // The destructor does not run for an object whose constructor threw, so zlib's state is
        // released here.
        deflateEnd(&zs_);
        throw;
    }
    out_.resize(kChunk);
    crc_ = static_cast<uint32_t>(crc32(0, nullptr, 0));
}

DeflatedFile::~DeflatedFile()
{
    deflateEnd(&zs_);
    ::close(fd_);
}

void DeflatedFile::write(std::string_view bytes)
{
    if (bytes.empty())
        return;
    // Both the checksum and size_ are of the bytes before deflating, as the zip records want them.
    crc_ = static_cast<uint32_t>(crc32_z(crc_, reinterpret_cast<const Bytef*>(bytes.data()), bytes.size()));
    size_ += bytes.size();
    zs_.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    zs_.avail_in = static_cast<uInt>(bytes.size());
    deflateInput(Z_NO_FLUSH);
}

void DeflatedFile::finish()
{
    if (finished_)
        return;
    zs_.next_in = nullptr;
    zs_.avail_in = 0;
    // A sync flush ends on a byte boundary with no final block.
    deflateInput(Z_SYNC_FLUSH);
    finished_ = true;
}

void DeflatedFile::deflateInput(int flush)
{
    // An output buffer filled to the end may mean that zlib holds more, so the loop goes on until
    // a call leaves room in it and no input remains. A call that makes nothing writes zero bytes,
    // which is no error.
    do {
        zs_.next_out = reinterpret_cast<Bytef*>(out_.data());
        zs_.avail_out = static_cast<uInt>(out_.size());
        deflate(&zs_, flush);
        const size_t made = out_.size() - zs_.avail_out;
        writeAll(fd_, out_.data(), made);
        deflatedSize_ += made;
    } while (zs_.avail_out == 0 || zs_.avail_in > 0);
}

void DeflatedFile::copyTo(int fd) const
{
    std::string buffer(kChunk, '\0');
    for (uint64_t at = 0; at < deflatedSize_;) {
        // Reading at an explicit offset leaves the descriptor's position alone, so copying can be
        // repeated.
        const ssize_t n = ::pread(fd_, buffer.data(), buffer.size(), static_cast<off_t>(at));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            throwErrno();
        }
        // End of file before deflatedSize_ bytes would leave the entry short, so it counts as an
        // I/O error.
        if (n == 0)
            throw std::system_error(EIO, std::generic_category());
        writeAll(fd, buffer.data(), static_cast<size_t>(n));
        at += static_cast<uint64_t>(n);
    }
}

std::string deflateSegment(std::string_view bytes, int level, bool last)
{
    z_stream zs{};
    if (deflateInit2(&zs, level, Z_DEFLATED, kRawWindowBits, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        throw std::bad_alloc();
    // The 16 bytes over zlib's bound leave room for the empty block that a sync flush adds; the
    // single deflate call below needs all its output to fit.
    std::string out(deflateBound(&zs, static_cast<uLong>(bytes.size())) + 16, '\0');
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    zs.avail_in = static_cast<uInt>(bytes.size());
    zs.next_out = reinterpret_cast<Bytef*>(out.data());
    zs.avail_out = static_cast<uInt>(out.size());
    const int result = deflate(&zs, last ? Z_FINISH : Z_SYNC_FLUSH);
    out.resize(out.size() - zs.avail_out);
    deflateEnd(&zs);
    // Finishing must report the stream's end, while a sync flush reports plain success.
    if (result != (last ? Z_STREAM_END : Z_OK) || zs.avail_in != 0)
        throw std::runtime_error("deflate");
    return out;
}

std::string inflateRaw(std::string_view deflated, size_t expectedSize)
{
    z_stream zs{};
    if (inflateInit2(&zs, kRawWindowBits) != Z_OK)
        throw std::bad_alloc();
    std::string out(expectedSize, '\0');
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(deflated.data()));
    zs.avail_in = static_cast<uInt>(deflated.size());
    zs.next_out = reinterpret_cast<Bytef*>(out.data());
    zs.avail_out = static_cast<uInt>(out.size());
    const int result = inflate(&zs, Z_FINISH);
    inflateEnd(&zs);
    // The stream must both end and fill the buffer exactly, so data shorter or longer than
    // expectedSize is refused.
    if (result != Z_STREAM_END || zs.avail_out != 0)
        throw std::runtime_error("inflate");
    return out;
}

} // namespace xlsx
