/*
 * Replaces chosen entries of a zip package while passing the others through byte for byte. The
 * whole package is read into memory and its directory parsed into entries; prepare() then builds
 * each spliced sheet's header, deflated segments and checksum, and updates its directory record.
 * Only after that is the file truncated and written again from the memory copy: entries in
 * directory order, then the directory with its new offsets, then the end record. The rows come
 * from StreamedSheetData already deflated, and must stay alive until the writing is over.
 */
#include "PackageSplice.h"

#include "DeflatedFile.h"
#include "StreamedSheetData.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <optional>
#include <system_error>

#include <fcntl.h>
#include <unistd.h>

namespace xlsx {

namespace {

// The zip format's records (little-endian), as far as this package needs them.
constexpr uint32_t kLocalSignature = 0x04034b50;
constexpr uint32_t kCentralSignature = 0x02014b50;
constexpr uint32_t kEndSignature = 0x06054b50;
// The fixed part of each record; names, extra fields and comments of varying length come after it.
constexpr size_t kLocalFixed = 30;
constexpr size_t kCentralFixed = 46;
constexpr size_t kEndFixed = 22;
constexpr uint16_t kDeflated = 8;
constexpr uint16_t kDataDescriptorFlag = 0x0008;
// The largest value a 32-bit field holds; as a directory offset it is also the zip64 marker, which
// readDirectory() refuses.
constexpr uint64_t kMax32 = 0xFFFFFFFFu;

// Every read of a record goes through this bounds check, get32() included, so a truncated package
// ends in a PackageError.
uint16_t get16(const std::string& b, size_t at)
{
    if (at + 2 > b.size())
        throw PackageError(QStringLiteral("arquivo compactado truncado"));
    // Without the unsigned casts a byte of 0x80 or more could be sign-extended and spoil the other
    // half. The bytes 50 4B give 0x4B50.
    return static_cast<uint16_t>(static_cast<unsigned char>(b[at]) | static_cast<unsigned char>(b[at + 1]) << 8);
}
uint32_t get32(const std::string& b, size_t at)
{
    return static_cast<uint32_t>(get16(b, at)) | static_cast<uint32_t>(get16(b, at + 2)) << 16;
}
// Unlike get16(), this checks no bounds: the caller's record must already hold the two bytes at
// `at`.
void put16(std::string& b, size_t at, uint16_t v)
{
    b[at] = static_cast<char>(v & 0xFF);
    b[at + 1] = static_cast<char>(v >> 8);
}
void put32(std::string& b, size_t at, uint32_t v)
{
    put16(b, at, static_cast<uint16_t>(v & 0xFFFF));
    put16(b, at + 2, static_cast<uint16_t>(v >> 16));
}
// Takes 64-bit sums, so that a total past the limit is seen here before it is cut to 32 bits.
uint32_t checked32(uint64_t v)
{
    if (v > kMax32)
        throw PackageError(QStringLiteral("a planilha passa de 4 GiB, o limite deste formato de arquivo"));
    return static_cast<uint32_t>(v);
}

// Offsets are into the package as it was read; the new ones are written only into `central`.
struct Entry {
    std::string central; // its central directory record, name and all
    std::string name;
    uint64_t localOffset;
    uint64_t localEnd; // where the next entry (or the directory) begins
};

std::string readWhole(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw std::system_error(errno ? errno : EIO, std::generic_category());
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw std::system_error(errno ? errno : EIO, std::generic_category());
    return bytes.toStdString();
}

// Searches backwards because a comment of any length up to the format's limit may follow the end
// record. With a package of exactly 22 bytes, `at` starts at 1 and the one position tested is 0.
size_t findEnd(const std::string& package)
{
    if (package.size() < kEndFixed)
        throw PackageError(QStringLiteral("arquivo compactado truncado"));
    for (size_t at = package.size() - kEndFixed + 1; at-- > 0;) {
        if (get32(package, at) == kEndSignature)
            return at;
    }
    throw PackageError(QStringLiteral("arquivo compactado sem diretório central"));
}

std::vector<Entry> readDirectory(const std::string& package, size_t end)
{
    // The end record holds the entry count at 10, the directory's size at 12 and its offset at 16.
    const uint16_t count = get16(package, end + 10);
    const uint32_t size = get32(package, end + 12);
    const uint32_t offset = get32(package, end + 16);
    // All ones in the count or the offset send a reader to zip64 records, which are not read here.
    // The sum is made in 64 bits so that it cannot wrap, and the directory must lie wholly before
    // the end record.
    if (offset == kMax32 || count == 0xFFFF || uint64_t(offset) + size > end)
        throw PackageError(QStringLiteral("arquivo compactado em formato não suportado"));
    std::vector<Entry> entries;
    size_t at = offset;
    for (int i = 0; i < count; ++i) {
        if (get32(package, at) != kCentralSignature)
            throw PackageError(QStringLiteral("diretório central inválido"));
        // Name, extra field and comment follow the 46 fixed bytes: the 24-character name
        // "xl/worksheets/sheet1.xml" with neither of the others makes a record of 70 bytes.
        const size_t length =
            kCentralFixed + get16(package, at + 28) + get16(package, at + 30) + get16(package, at + 32);
        if (at + length > end)
            throw PackageError(QStringLiteral("diretório central inválido"));
        Entry e;
        e.central = package.substr(at, length);
        e.name = package.substr(at + kCentralFixed, get16(package, at + 28));
        e.localOffset = get32(package, at + 42);
        entries.push_back(std::move(e));
        at += length;
    }
    // Each entry's bytes run to the next one's (a data descriptor included).
    std::vector<uint64_t> starts;
    for (const Entry& e : entries)
        starts.push_back(e.localOffset);
    std::sort(starts.begin(), starts.end());
    for (Entry& e : entries) {
        // The directory need not list entries in the order of their data, hence the sorted
        // offsets. Starts of 0, 100 and 250 with the directory at 400 give ends of 100, 250 and
        // 400.
        const auto next = std::upper_bound(starts.begin(), starts.end(), e.localOffset);
        e.localEnd = next == starts.end() ? offset : *next;
        // An entry must have room for at least a fixed local header, and its offset must point at
        // one.
        if (e.localEnd < e.localOffset + kLocalFixed || get32(package, e.localOffset) != kLocalSignature)
            throw PackageError(QStringLiteral("entrada inválida no arquivo compactado"));
    }
    return entries;
}

// The entry's data, inflated.
std::string entryText(const std::string& package, const Entry& e)
{
    const uint16_t method = get16(e.central, 10);
    // Sizes come from the central record, since the local header may hold zeros when a data
    // descriptor follows the data.
    const uint32_t compressed = get32(e.central, 20);
    const uint32_t size = get32(e.central, 24);
    // The name and extra lengths are read from the local header, whose extra field may differ in
    // length from the central one.
    const size_t data =
        e.localOffset + kLocalFixed + get16(package, e.localOffset + 26) + get16(package, e.localOffset + 28);
    if (data + compressed > e.localEnd)
        throw PackageError(QStringLiteral("entrada inválida no arquivo compactado"));
    const std::string_view bytes(package.data() + data, compressed);
    if (method == 0)
        return std::string(bytes);
    if (method != kDeflated)
        throw PackageError(QStringLiteral("arquivo compactado em formato não suportado"));
    try {
        return inflateRaw(bytes, size);
    } catch (const std::runtime_error&) {
        // A failed inflate is a fault of the package, so it is reported as such; running out of
        // memory is not caught here.
        throw PackageError(QStringLiteral("entrada inválida no arquivo compactado"));
    }
}

// The sheet's XML before and after its rows, its dimension set to theirs.
struct SheetFrame {
    std::string head;
    std::string tail;
};

// Cuts the XML so that head ends with the opening sheetData tag and tail begins with the closing
// one; head, rows and tail joined make the new document. Only an element without content is
// accepted, so existing rows are never mixed with the spliced ones.
SheetFrame frameOf(std::string xml, const std::string& dimension)
{
    const std::string dimensionStart = "<dimension ref=\"";
    // A sheet without a dimension element stays without one.
    if (const size_t d = xml.find(dimensionStart); d != std::string::npos) {
        const size_t from = d + dimensionStart.size();
        const size_t to = xml.find('"', from);
        if (to != std::string::npos)
            xml.replace(from, to - from, dimension);
    }
    const std::string open = "<sheetData>";
    const std::string close = "</sheetData>";
    const std::string empty = "<sheetData/>";
    if (const size_t at = xml.find(open); at != std::string::npos) {
        const size_t end = xml.find(close, at);
        if (end != std::string::npos && end == at + open.size())
            return {xml.substr(0, end), xml.substr(end)};
    } else if (const size_t e = xml.find(empty); e != std::string::npos) {
        // A self-closing element is opened up: its start tag goes to the head and its end tag to
        // the tail.
        return {xml.substr(0, e) + open, close + xml.substr(e + empty.size())};
    }
    throw PackageError(QStringLiteral("planilha sem o lugar das linhas"));
}

// Writes to the file and counts what was written, so that offset() gives the place of the next
// record without asking the system.
class Output {
public:
    explicit Output(const QString& path)
    {
        // In place: the file keeps its permissions and its name.
        fd_ = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_TRUNC | O_CLOEXEC);
        if (fd_ < 0)
            throw std::system_error(errno, std::generic_category());
    }
    ~Output() { ::close(fd_); }
    Output(const Output&) = delete;
    Output& operator=(const Output&) = delete;

    void write(std::string_view bytes)
    {
        writeAll(fd_, bytes.data(), bytes.size());
        offset_ += bytes.size();
    }
    void write(const DeflatedFile& file)
    {
        file.copyTo(fd_);
        offset_ += file.deflatedSize();
    }
    uint64_t offset() const { return offset_; }
    // Closing can report a late write error, which the destructor could not pass on. fd_ is
    // cleared first so that the destructor does not close the same number again, which another
    // file might have by then.
    void close()
    {
        const int fd = fd_;
        fd_ = -1;
        if (::close(fd) != 0)
            throw std::system_error(errno, std::generic_category());
    }

private:
    int fd_;
    uint64_t offset_ = 0;
};

// A spliced sheet's local header and its XML's two deflated segments; its
// central record is set to match.
struct SplicedEntry {
    std::string local;
    std::string head;
    // Borrowed from the StreamedSheetData; only the pointer is kept, so the rows are not held in
    // memory.
    const DeflatedFile* rows;
    std::string tail;
};

// Changes `e.central` but writes nothing to the file. The rows must already be finished, because
// their size, checksum and deflated length are taken here.
SplicedEntry prepare(const std::string& package, Entry& e, const StreamedSheetData& sheet, int level)
{
    const DeflatedFile& rows = sheet.deflated();
    const SheetFrame frame = frameOf(entryText(package, e), sheet.dimension());
    // The head ends in a sync flush and the tail carries the final block, so with the rows between
    // them the three parts read as one deflate stream.
    SplicedEntry s{{}, deflateSegment(frame.head, level, false), &rows, deflateSegment(frame.tail, level, true)};
    const auto crcOf = [](const std::string& text) {
        return crc32_z(0, reinterpret_cast<const Bytef*>(text.data()), text.size());
    };
    uLong crc = crcOf(frame.head);
    // Checksums of adjoining pieces are combined from each piece's own checksum and the length of
    // the later one, before deflating, so the rows need not be read again.
    crc = crc32_combine64(crc, rows.crc(), static_cast<z_off64_t>(rows.size()));
    crc = crc32_combine64(crc, crcOf(frame.tail), static_cast<z_off64_t>(frame.tail.size()));
    const uint32_t compressed = checked32(s.head.size() + rows.deflatedSize() + s.tail.size());
    const uint32_t size = checked32(frame.head.size() + rows.size() + frame.tail.size());

    // The sizes and checksum are known before the header is written, so no data descriptor follows
    // and its flag must go from both records.
    const uint16_t flags = static_cast<uint16_t>(get16(e.central, 8) & ~kDataDescriptorFlag);
    put16(e.central, 8, flags);
    put16(e.central, 10, kDeflated);
    put32(e.central, 16, static_cast<uint32_t>(crc));
    put32(e.central, 20, compressed);
    put32(e.central, 24, size);

    s.local.assign(kLocalFixed, '\0');
    put32(s.local, 0, kLocalSignature);
    put16(s.local, 4, get16(e.central, 6)); // version needed
    put16(s.local, 6, flags);
    put16(s.local, 8, kDeflated);
    put16(s.local, 10, get16(e.central, 12)); // time
    put16(s.local, 12, get16(e.central, 14)); // date
    put32(s.local, 14, static_cast<uint32_t>(crc));
    put32(s.local, 18, compressed);
    put32(s.local, 22, size);
    put16(s.local, 26, static_cast<uint16_t>(e.name.size()));
    // No extra field is written, so the name is followed directly by the deflated data.
    put16(s.local, 28, 0);
    s.local += e.name;
    return s;
}

} // namespace

void spliceSheets(const QString& path, const std::vector<SplicedSheet>& sheets, int level)
{
    const std::string package = readWhole(path);
    const size_t end = findEnd(package);
    std::vector<Entry> entries = readDirectory(package, end);

    // Everything that can fail on the package's contents fails before the
    // file is rewritten.
    std::vector<std::optional<SplicedEntry>> spliced(entries.size());
    for (const SplicedSheet& sheet : sheets) {
        const auto e = std::find_if(entries.begin(), entries.end(),
                                    [&](const Entry& x) { return x.name == sheet.entryName; });
        if (e == entries.end())
            throw PackageError(QStringLiteral("planilha ausente do arquivo compactado"));
        spliced[static_cast<size_t>(e - entries.begin())] = prepare(package, *e, *sheet.rows, level);
    }

    // Opening truncates the file, so from here on `package` is the only copy of the old contents.
    Output out(path);
    for (size_t i = 0; i < entries.size(); ++i) {
        Entry& e = entries[i];
        // Each directory record must point at its entry's new place, since a spliced sheet moves
        // every entry written after it.
        put32(e.central, 42, checked32(out.offset()));
        if (!spliced[i]) {
            // The range includes the local header and any data descriptor, so the old central
            // record still fits apart from its offset.
            out.write(std::string_view(package).substr(e.localOffset, e.localEnd - e.localOffset));
            continue;
        }
        out.write(spliced[i]->local);
        out.write(spliced[i]->head);
        out.write(*spliced[i]->rows);
        out.write(spliced[i]->tail);
    }
    const uint32_t directoryOffset = checked32(out.offset());
    std::string directory;
    for (const Entry& e : entries)
        directory += e.central;
    out.write(directory);
    // The number of entries has not changed, so the counts and the trailing comment are kept and
    // only the directory's size and offset are renewed.
    std::string endRecord = package.substr(end);
    put32(endRecord, 12, checked32(directory.size()));
    put32(endRecord, 16, directoryOffset);
    out.write(endRecord);
    out.close();
}

} // namespace xlsx
