/*
 * Cuts a CFF font down to the outlines a document uses while keeping every glyph number. The
 * constructor has parse() copy the font's parts into members and then drops the table; a font it
 * cannot read makes build() return nothing. build() empties the outlines not asked for, keeps the
 * subroutines whole, and lays the parts out anew. As the DICTs hold the positions of other parts,
 * their rewritten numbers have a fixed width: sizes are measured first with zeros, then the same
 * DICTs are written with the real places.
 */
#include "CffSubset.h"

#include "FontBytes.h"

namespace report {

using namespace fontbytes;

namespace {

using DictEntry = CffSubset::DictEntry;

// DICT operators the subset rewrites.
constexpr int kCharset = 15;
constexpr int kEncoding = 16;
constexpr int kCharStrings = 17;
constexpr int kPrivate = 18;
constexpr int kSubrs = 19;
// Operators of two bytes, 12 and a second one, are numbered 1200 plus the second: 12 6 is 1206.
constexpr int kCharstringType = 1206;
constexpr int kRos = 1230;
constexpr int kFdArray = 1236;
constexpr int kFdSelect = 1237;

constexpr char kEndChar = 14; // an outline of nothing

// An INDEX of the font: where it begins and ends and where each item does.
struct Index {
    qsizetype begin = 0;
    qsizetype end = 0;
    std::vector<qsizetype> offsets; // of each item, then of the end; empty for no items
    int count() const { return offsets.empty() ? 0 : int(offsets.size()) - 1; }
};

// Reads the INDEX at `at` and turns its offsets into positions in `cff`. False when it does not
// lie wholly inside the font; `index` is then not to be used.
bool readIndex(const QByteArray& cff, qsizetype at, Index& index)
{
    // An INDEX without items is just its two count bytes, hence the end at + 2.
    index = Index{at, at + 2, {}};
    if (at < 0 || at + 2 > cff.size())
        return false;
    const int count = u16(cff, at);
    if (count == 0)
        return true;
    const int offSize = u8(cff, at + 2);
    const qsizetype offsetsAt = at + 3;
    if (offSize < 1 || offSize > 4 || offsetsAt + qsizetype(count + 1) * offSize > cff.size())
        return false;
    // With two items of one-byte offsets at 100, the offsets stand at 103 to 105, dataAt is 105,
    // and offset 1 means byte 106, the first after them.
    const qsizetype dataAt = offsetsAt + qsizetype(count + 1) * offSize - 1; // offsets count from 1
    for (int i = 0; i <= count; ++i) {
        qsizetype offset = 0;
        for (int b = 0; b < offSize; ++b)
            offset = offset << 8 | u8(cff, offsetsAt + qsizetype(i) * offSize + b);
        const qsizetype absolute = dataAt + offset;
        // Positions may not fall back or pass the font's end; itemOf() relies on this for lengths
        // that are not negative.
        if (offset < 1 || absolute > cff.size() || (!index.offsets.empty() && absolute < index.offsets.back()))
            return false;
        index.offsets.push_back(absolute);
    }
    index.end = index.offsets.back();
    return true;
}

// `i` must be below index.count(); the extra last offset gives the final item its end.
QByteArray itemOf(const QByteArray& cff, const Index& index, int i)
{
    return cff.mid(index.offsets[size_t(i)], index.offsets[size_t(i) + 1] - index.offsets[size_t(i)]);
}

// The INDEX as it stands, header included. Its offsets count from its own data, so the copy is
// valid at any place.
QByteArray bytesOf(const QByteArray& cff, const Index& index)
{
    return cff.mid(index.begin, index.end - index.begin);
}

QByteArray writeIndex(const std::vector<QByteArray>& items)
{
    QByteArray out;
    put16(out, quint16(items.size()));
    if (items.empty())
        return out;
    // The last offset is one more than the data's size and decides the width: 254 bytes give 255
    // and one byte, 255 bytes give 256 and two.
    qsizetype last = 1;
    for (const QByteArray& item : items)
        last += item.size();
    const int offSize = last < 0x100 ? 1 : last < 0x10000 ? 2 : last < 0x1000000 ? 3 : 4;
    out += char(offSize);
    qsizetype offset = 1;
    const auto putOffset = [&] {
        for (int b = offSize - 1; b >= 0; --b)
            out += char(offset >> (8 * b) & 0xff);
    };
    putOffset();
    for (const QByteArray& item : items) {
        offset += item.size();
        putOffset();
    }
    for (const QByteArray& item : items)
        out += item;
    return out;
}

// Splits a DICT into entries, each an operator with the operands before it. The operands are kept
// both as numbers, to be read, and as raw bytes, so that writeDict() can repeat untouched entries
// exactly.
bool parseDict(const QByteArray& data, std::vector<DictEntry>& entries)
{
    entries.clear();
    DictEntry entry;
    for (qsizetype at = 0; at < data.size();) {
        const int b0 = u8(data, at);
        const qsizetype start = at;
        if (b0 <= 21) {
            entry.op = b0;
            ++at;
            if (b0 == 12) {
                if (at >= data.size())
                    return false;
                // An escaped operator takes its second byte from the data, so `at` moves twice.
                entry.op = 1200 + u8(data, at++);
            }
            entries.push_back(std::move(entry));
            entry = DictEntry{};
            continue;
        }
        if (b0 == 28) {
            if (at + 3 > data.size())
                return false;
            entry.numbers.push_back(qint16(u16(data, at + 1)));
            at += 3;
        } else if (b0 == 29) {
            if (at + 5 > data.size())
                return false;
            entry.numbers.push_back(qint32(u32(data, at + 1)));
            at += 5;
        } else if (b0 == 30) { // a real: nibbles up to an 0xf
            ++at;
            // Stops at the byte with 0xf in either half; reaching the end of the data without one
            // is an error.
            while (at < data.size() && (u8(data, at) & 0x0f) != 0x0f && (u8(data, at) & 0xf0) != 0xf0)
                ++at;
            if (at++ >= data.size())
                return false;
            // The value is not decoded: the 0 keeps the count of operands right, and the raw bytes
            // carry the real itself.
            entry.numbers.push_back(0);
        } else if (b0 >= 32 && b0 <= 246) {
            // One byte covers -107 to 107: 139 is 0, 246 is 107.
            entry.numbers.push_back(b0 - 139);
            ++at;
        } else if (b0 >= 247 && b0 <= 254) {
            if (at + 2 > data.size())
                return false;
            const int b1 = u8(data, at + 1);
            // Two bytes go on from there: 247 0 is 108, 250 255 is 1131, 251 0 is -108 and 254 255
            // is -1131.
            entry.numbers.push_back(b0 <= 250 ? (b0 - 247) * 256 + b1 + 108 : -(b0 - 251) * 256 - b1 - 108);
            at += 2;
        } else {
            return false;
        }
        entry.operands += data.mid(start, at - start);
    }
    // Operands left without an operator mean a damaged DICT.
    return entry.operands.isEmpty();
}

// The first entry with the operator, or null. It points into `dict`, so it is good only while that
// vector is unchanged.
const DictEntry* find(const std::vector<DictEntry>& dict, int op)
{
    for (const DictEntry& entry : dict)
        if (entry.op == op)
            return &entry;
    return nullptr;
}

// Offsets are written in five bytes whatever their value, so that a DICT's
// size is known before the places it points to are.
void putNumber(QByteArray& out, qint64 value)
{
    // 29 announces a 32-bit integer, the form parseDict() reads back with five bytes.
    out += char(29);
    put32(out, quint32(qint32(value)));
}

void putOperator(QByteArray& out, int op)
{
    if (op >= 1200) {
        out += char(12);
        out += char(op - 1200);
    } else {
        out += char(op);
    }
}

// `dict` written back with the operands of `changed` operators replaced.
template <typename Changed>
QByteArray writeDict(const std::vector<DictEntry>& dict, Changed&& changed)
{
    QByteArray out;
    for (const DictEntry& entry : dict) {
        std::vector<qint64> numbers;
        bool keep = true;
        // The callback returns false to keep an entry byte for byte, or true to have `numbers`
        // written instead; with `keep` cleared the entry goes, operator included.
        if (!changed(entry.op, numbers, keep)) {
            out += entry.operands;
        } else {
            if (!keep)
                continue;
            for (qint64 n : numbers)
                putNumber(out, n);
        }
        putOperator(out, entry.op);
    }
    return out;
}

// The size of a charset (format 0, 1 or 2) of `glyphs` glyphs at `at`; 0
// when it runs past the font.
qsizetype charsetSize(const QByteArray& cff, qsizetype at, int glyphs)
{
    const int format = u8(cff, at);
    qsizetype size = 1;
    if (format == 0) {
        // Glyph 0 is not listed in a charset, so the others take two bytes each.
        size += qsizetype(glyphs - 1) * 2;
    } else if (format == 1 || format == 2) {
        const int rangeSize = format == 1 ? 3 : 4;
        // A range is a first name of two bytes and the number of glyphs after it, in one byte or
        // two. For 229 glyphs, one format 1 range with 227 more covers them all, and the size is
        // 4.
        for (int covered = 1; covered < glyphs; size += rangeSize) {
            if (at + size + rangeSize > cff.size())
                return 0;
            covered += 1 + (format == 1 ? u8(cff, at + size + 2) : u16(cff, at + size + 2));
        }
    } else {
        return 0;
    }
    return at + size <= cff.size() ? size : 0;
}

qsizetype fdSelectSize(const QByteArray& cff, qsizetype at, int glyphs)
{
    const int format = u8(cff, at);
    // Format 0 has one byte a glyph. Format 3 has three bytes a range plus five for the format,
    // the count and the closing glyph number: two ranges take 11. Other formats give 0, a failure
    // to the caller.
    const qsizetype size = format == 0 ? 1 + qsizetype(glyphs) : format == 3 ? 5 + qsizetype(u16(cff, at + 1)) * 3 : 0;
    return size > 0 && at + size <= cff.size() ? size : 0;
}

// Every glyph numbered as its CID: one range from CID 1.
QByteArray identityCharset(int glyphs)
{
    QByteArray out(1, char(glyphs > 1 ? 2 : 0));
    if (glyphs > 1) {
        // For 100 glyphs the range is 1 and 98 more, which is CID 1 to 99; glyph 0 is implied.
        put16(out, 1);
        put16(out, quint16(glyphs - 2));
    }
    return out;
}

// The entry's two operands are the DICT's size and its position in the font. A missing entry fails
// as a damaged one does.
bool readPrivate(const QByteArray& cff, const DictEntry* entry, CffSubset::Private& out)
{
    if (!entry || entry->numbers.size() != 2)
        return false;
    const qint64 size = entry->numbers[0];
    const qint64 at = entry->numbers[1];
    if (size < 0 || at < 0 || at + size > cff.size() || !parseDict(cff.mid(at, size), out.dict))
        return false;
    if (const DictEntry* subrs = find(out.dict, kSubrs)) {
        Index index;
        // The subroutines' offset counts from the start of the Private DICT, not of the font.
        if (subrs->numbers.size() != 1 || !readIndex(cff, at + subrs->numbers[0], index))
            return false;
        out.subrs = bytesOf(cff, index);
    }
    return true;
}

// A Private DICT followed by its subroutines, which it finds right after itself.
QByteArray writePrivate(const CffSubset::Private& p, qsizetype& dictSize)
{
    // The first pass only measures: the offset to the subroutines is the DICT's own size, and with
    // numbers of fixed width the 0 takes as much room as the final value.
    QByteArray dict = writeDict(p.dict, [&](int op, std::vector<qint64>& numbers, bool&) {
        if (op != kSubrs)
            return false;
        numbers = {0};
        return true;
    });
    // Excludes the subroutines, since the Private operator states the size of the DICT alone.
    dictSize = dict.size();
    dict = writeDict(p.dict, [&](int op, std::vector<qint64>& numbers, bool&) {
        if (op != kSubrs)
            return false;
        numbers = {dictSize};
        return true;
    });
    return dict + p.subrs;
}

} // namespace

CffSubset::CffSubset(const QRawFont& font) : FontSubset(font), cff_(font.fontTable("CFF "))
{
    // parse() runs only once the common tables have passed.
    valid_ = commonTablesValid() && parse();
    cff_.clear(); // what the subset needs was copied out
}

bool CffSubset::parse()
{
    const int headerSize = u8(cff_, 2);
    if (cff_.size() < 4 || u8(cff_, 0) != 1 || headerSize < 4)
        return false;
    header_ = cff_.left(headerSize);
    Index names, tops, strings, globals;
    // These four INDEXes follow one another without offsets, so each is found at the end of the
    // one before. One Top DICT means one font in the table.
    if (!readIndex(cff_, headerSize, names) || !readIndex(cff_, names.end, tops) || tops.count() != 1
        || !readIndex(cff_, tops.end, strings) || !readIndex(cff_, strings.end, globals)
        || !parseDict(itemOf(cff_, tops, 0), top_))
        return false;
    names_ = bytesOf(cff_, names);
    strings_ = bytesOf(cff_, strings);
    globalSubrs_ = bytesOf(cff_, globals);

    const DictEntry* type = find(top_, kCharstringType);
    const DictEntry* outlines = find(top_, kCharStrings);
    Index charStrings;
    // An absent type stands for 2, the CFF default. The outlines must match the glyph count, as
    // build() uses glyph numbers as indexes into them.
    if ((type && type->numbers != std::vector<qint64>{2}) || !outlines || outlines->numbers.size() != 1
        || !readIndex(cff_, outlines->numbers[0], charStrings) || charStrings.count() != glyphCount_)
        return false;
    charStrings_.reserve(size_t(glyphCount_));
    for (int g = 0; g < glyphCount_; ++g)
        charStrings_.push_back(itemOf(cff_, charStrings, g));

    // The ROS operator marks a CID-keyed font, which has several font DICTs, each with a Private
    // DICT of its own, where other fonts have a single one.
    cidKeyed_ = find(top_, kRos) != nullptr;
    const DictEntry* charset = find(top_, kCharset);
    if (cidKeyed_) {
        const DictEntry* fdArray = find(top_, kFdArray);
        const DictEntry* fdSelect = find(top_, kFdSelect);
        Index fonts;
        if (!fdArray || !fdSelect || fdArray->numbers.size() != 1 || fdSelect->numbers.size() != 1
            || !readIndex(cff_, fdArray->numbers[0], fonts) || fonts.count() == 0)
            return false;
        const qsizetype selectSize = fdSelectSize(cff_, fdSelect->numbers[0], glyphCount_);
        if (selectSize == 0)
            return false;
        // Copied unchanged, which is right because the subset does not renumber glyphs.
        fdSelect_ = cff_.mid(fdSelect->numbers[0], selectSize);
        for (int i = 0; i < fonts.count(); ++i) {
            std::vector<DictEntry> dict;
            Private p;
            if (!parseDict(itemOf(cff_, fonts, i), dict) || !readPrivate(cff_, find(dict, kPrivate), p))
                return false;
            // Both vectors grow together; build() pairs them by index.
            fontDicts_.push_back(std::move(dict));
            privates_.push_back(std::move(p));
        }
    } else {
        Private p;
        if (!readPrivate(cff_, find(top_, kPrivate), p))
            return false;
        privates_.push_back(std::move(p));
        // Offsets 0 to 2 name predefined charsets.
        if (charset && charset->numbers.size() == 1 && charset->numbers[0] > 2) {
            // The charset carries no length, so its size is worked out from the glyph count.
            const qsizetype size = charsetSize(cff_, charset->numbers[0], glyphCount_);
            if (size == 0)
                return false;
            charset_ = cff_.mid(charset->numbers[0], size);
        }
    }
    return true;
}

QByteArray CffSubset::build(const std::set<quint32>& glyphs) const
{
    if (!valid_)
        return QByteArray();
    // Each glyph starts with an empty outline, so the numbers used in the document still fit.
    // Glyph 0 keeps its own, since a font shows it for missing characters.
    std::vector<QByteArray> outlines(size_t(glyphCount_), QByteArray(1, kEndChar));
    outlines[0] = charStrings_[0];
    // Numbers beyond the font's glyphs are passed over.
    for (quint32 glyph : glyphs)
        if (glyph < quint32(glyphCount_))
            outlines[glyph] = charStrings_[glyph];
    const QByteArray charStrings = writeIndex(outlines);
    // Left empty when the font names a predefined charset; topDict() then keeps the original
    // entry.
    const QByteArray charset = cidKeyed_ ? identityCharset(glyphCount_) : charset_;

    // The Private DICTs with their subroutines, and the font DICTs that
    // point to them once their places are known.
    std::vector<QByteArray> privates;
    std::vector<qsizetype> privateSizes;
    for (const Private& p : privates_) {
        qsizetype size = 0;
        privates.push_back(writePrivate(p, size));
        privateSizes.push_back(size);
    }
    // Writes the font DICTs for Private DICTs that start at `privatesAt`, moving on by each
    // block's full size, subroutines included. The result has the same size for any start, which
    // lets it be measured with 0.
    const auto fontDicts = [&](qsizetype privatesAt) {
        std::vector<QByteArray> dicts;
        for (size_t i = 0; i < fontDicts_.size(); ++i) {
            dicts.push_back(writeDict(fontDicts_[i], [&](int op, std::vector<qint64>& numbers, bool&) {
                if (op != kPrivate)
                    return false;
                numbers = {privateSizes[i], privatesAt};
                return true;
            }));
            privatesAt += privates[i].size();
        }
        return writeIndex(dicts);
    };

    // Where everything goes after the Top DICT, whose size does not
    // depend on it.
    struct Places {
        qsizetype charset = 0, fdSelect = 0, charStrings = 0, fdArray = 0, privates = 0;
    } places;
    // Reads `places` at each call: the first, with zeros, gives the size, and the second writes
    // the final positions.
    const auto topDict = [&] {
        bool hasCharset = false;
        QByteArray dict = writeDict(top_, [&](int op, std::vector<qint64>& numbers, bool& keep) {
            switch (op) {
            case kCharset:
                hasCharset = true;
                if (charset.isEmpty())
                    return false; // a predefined charset
                numbers = {places.charset};
                return true;
            case kEncoding: // PDF readers select CFF glyphs by number, never by code
                keep = false;
                return true;
            case kCharStrings:
                numbers = {places.charStrings};
                return true;
            case kPrivate:
                // A font that is not CID-keyed has one Private DICT, at index 0.
                numbers = {privateSizes[0], places.privates};
                return true;
            case kFdArray:
                numbers = {places.fdArray};
                return true;
            case kFdSelect:
                numbers = {places.fdSelect};
                return true;
            default:
                return false;
            }
        });
        // A charset without an entry to replace gets a new one at the end, where it does not
        // disturb the order of the others.
        if (!hasCharset && !charset.isEmpty()) {
            putNumber(dict, places.charset);
            putOperator(dict, kCharset);
        }
        return writeIndex({dict});
    };
    // Positions count from the start of the table, so everything before the charset is added up
    // first.
    qsizetype at = header_.size() + names_.size() + topDict().size() + strings_.size() + globalSubrs_.size();
    places.charset = at;
    at += charset.size();
    places.fdSelect = at;
    at += fdSelect_.size();
    places.charStrings = at;
    at += charStrings.size();
    places.fdArray = at;
    // Without font DICTs this part takes no room, and the Private DICT follows the outlines
    // directly.
    if (cidKeyed_)
        at += fontDicts(0).size();
    places.privates = at;

    // The order must be the one in which the places were added up, or the offsets in the DICTs
    // point to the wrong parts.
    QByteArray out = header_ + names_ + topDict() + strings_ + globalSubrs_ + charset + fdSelect_ + charStrings;
    if (cidKeyed_)
        out += fontDicts(places.privates);
    // Joined without gaps in the order of privates_, as fontDicts() counted them.
    for (const QByteArray& p : privates)
        out += p;
    return out;
}

} // namespace report
