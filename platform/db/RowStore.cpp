#include "RowStore.h"

#include "Error.h"

#include <algorithm>
#include <bit>
#include <limits>

namespace db {

namespace {

// A column that has seen this many texts, most of them new, stops sharing:
// looking up every value would cost time and the lookup table memory for no gain.
constexpr qsizetype kSharingTrial = 4096;

} // namespace

RowStore::Block::Block(int columns)
    : types(std::make_unique_for_overwrite<VarType[]>(static_cast<size_t>(columns) * kBlockRows)),
      payload(std::make_unique_for_overwrite<uint64_t[]>(static_cast<size_t>(columns) * kBlockRows))
{
}

RowStore::RowStore(int columns)
{
    reset(columns);
}

void RowStore::reset(int columns)
{
    columns_ = columns;
    rows_ = 0;
    blocks_.clear();
    released_ = 0;
    spareBlocks_.clear(); // sized for the columns before
    textColumns_.assign(static_cast<size_t>(columns), TextColumn{});
    texts_.clear();
    bytes_.clear();
}

uint32_t RowStore::storeText(int column, const QString& text)
{
    TextColumn& texts = textColumns_[static_cast<size_t>(column)];
    if (texts_.size() >= std::numeric_limits<uint32_t>::max())
        throw Error(QStringLiteral("Textos demais para manter em memória"));
    ++texts.stored;
    // The same characters (often shared with the previous row's) answer
    // before any hashing.
    if (texts.hasLast && (text.constData() == texts.last.constData() || text == texts.last)
        && text.size() == texts.last.size())
        return texts.lastIndex;
    const uint32_t index = storeNewText(texts, text);
    texts.last = text;
    texts.lastIndex = index;
    texts.hasLast = true;
    return index;
}

uint32_t RowStore::storeNewText(TextColumn& texts, const QString& text)
{
    if (texts.sharing) {
        if (const auto it = texts.seen.constFind(text); it != texts.seen.constEnd())
            return *it;
        if (texts.stored >= kSharingTrial && texts.seen.size() * 10 > texts.stored * 9) {
            texts.sharing = false;
            texts.seen = {};
        } else {
            texts.seen.insert(text, static_cast<uint32_t>(texts_.size()));
        }
    }
    texts_.push_back(text);
    return static_cast<uint32_t>(texts_.size() - 1);
}

uint64_t RowStore::encode(int column, const Variant& v)
{
    switch (v.type()) {
    case VarType::Empty:
    case VarType::Null:
        return 0;
    case VarType::AnsiString:
    case VarType::UnicodeString:
        return storeText(column, std::get<QString>(v.value_));
    case VarType::Bytes:
        bytes_.push_back(std::get<QByteArray>(v.value_));
        return bytes_.size() - 1;
    case VarType::Boolean:
        return std::get<bool>(v.value_) ? 1 : 0;
    case VarType::Single:
    case VarType::Double:
    case VarType::DateTime:
        return std::bit_cast<uint64_t>(std::get<double>(v.value_));
    default:
        return static_cast<uint64_t>(std::get<int64_t>(v.value_));
    }
}

void RowStore::append(std::span<const Variant> row)
{
    if (static_cast<int>(row.size()) != columns_)
        throw Error(QStringLiteral("Registro com %1 campo(s) onde se esperavam %2").arg(row.size()).arg(columns_));
    if (rows_ == std::numeric_limits<int>::max())
        throw Error(QStringLiteral("Registros demais para manter em memória"));
    if (rows_ % kBlockRows == 0) {
        if (spareBlocks_.empty()) {
            blocks_.push_back(std::make_unique<Block>(columns_));
        } else {
            blocks_.push_back(std::move(spareBlocks_.back()));
            spareBlocks_.pop_back();
        }
    }
    Block& block = *blocks_.back();
    const size_t start = static_cast<size_t>(rows_ % kBlockRows) * columns_;
    for (int c = 0; c < columns_; ++c) {
        block.payload[start + c] = encode(c, row[c]);
        block.types[start + c] = row[c].type();
    }
    ++rows_;
}

void RowStore::checkPlace(int row, int column) const
{
    if (row < 0 || row >= rows_ || column < 0 || column >= columns_)
        throw Error(QStringLiteral("Posição fora dos registros: linha %1, campo %2").arg(row).arg(column));
    if (row < firstHeldRow())
        throw Error(QStringLiteral("O registro %1 já foi descartado").arg(row));
}

void RowStore::releaseBefore(int row)
{
    const int whole = std::clamp(row, 0, rows_) / kBlockRows;
    constexpr size_t kSpareBlocks = 4;
    for (; released_ < whole; ++released_) {
        std::unique_ptr<Block>& block = blocks_[static_cast<size_t>(released_)];
        if (spareBlocks_.size() < kSpareBlocks)
            spareBlocks_.push_back(std::move(block));
        block.reset();
    }
}

Variant RowStore::value(int row, int column) const
{
    checkPlace(row, column);
    const Block& block = *blocks_[static_cast<size_t>(row / kBlockRows)];
    const size_t at = static_cast<size_t>(row % kBlockRows) * columns_ + column;
    const VarType type = block.types[at];
    const uint64_t bits = block.payload[at];
    switch (type) {
    case VarType::Empty:
        return Variant();
    case VarType::Null:
        return Variant::null();
    case VarType::AnsiString:
    case VarType::UnicodeString:
        return Variant(type, texts_[bits]);
    case VarType::Bytes:
        return Variant(type, bytes_[bits]);
    case VarType::Boolean:
        return Variant(type, bits != 0);
    case VarType::Single:
    case VarType::Double:
    case VarType::DateTime:
        return Variant(type, std::bit_cast<double>(bits));
    default:
        return Variant(type, static_cast<int64_t>(bits));
    }
}

void RowStore::setValue(int row, int column, const Variant& v)
{
    checkPlace(row, column);
    Block& block = *blocks_[static_cast<size_t>(row / kBlockRows)];
    const size_t at = static_cast<size_t>(row % kBlockRows) * columns_ + column;
    // The text or bytes replaced stay held until the store is reset: edits
    // are few (a caller marking rows), and no index needs moving.
    block.payload[at] = encode(column, v);
    block.types[at] = v.type();
}

} // namespace db
