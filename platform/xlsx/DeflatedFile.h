#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include <zlib.h>

namespace xlsx {

// Bytes deflated (raw deflate, no header) into an unnamed temporary file as
// they come. finish() ends the data on a byte boundary without a final
// block, so that other deflated segments may follow it in one zip entry.
// I/O failures throw std::system_error with the system's errno.
class DeflatedFile {
public:
    explicit DeflatedFile(int level);
    ~DeflatedFile();
    DeflatedFile(const DeflatedFile&) = delete;
    DeflatedFile& operator=(const DeflatedFile&) = delete;

    void write(std::string_view bytes);
    void finish();

    uint32_t crc() const { return crc_; }
    uint64_t size() const { return size_; }
    uint64_t deflatedSize() const { return deflatedSize_; }
    // Appends the deflated bytes to the file open at `fd`; after finish().
    void copyTo(int fd) const;

private:
    void deflateInput(int flush);

    z_stream zs_{};
    int fd_ = -1;
    std::string out_;
    uint32_t crc_ = 0;
    uint64_t size_ = 0;
    uint64_t deflatedSize_ = 0;
    bool finished_ = false;
};

// One segment of a deflated zip entry: `last` ends the entry's data, otherwise
// more segments follow.
std::string deflateSegment(std::string_view bytes, int level, bool last);
std::string inflateRaw(std::string_view deflated, size_t expectedSize);

// Appends `bytes` to the file open at `fd`; std::system_error on failure.
void writeAll(int fd, const char* bytes, size_t size);

} // namespace xlsx
