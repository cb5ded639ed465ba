#pragma once

#include "Variant.h"

#include <QByteArray>
#include <QHash>
#include <QString>

#include <cstdint>
#include <deque>
#include <memory>
#include <span>
#include <vector>

namespace db {

// The rows a query has read, held compactly: each value is its kind (one
// byte) and eight bytes of number or of an index into the texts, rows kept
// in fixed blocks so that growing never copies what is already held. A text
// that repeats in a column (a supplier's name, an account) is held once.
// Values come back as Variants of exactly the kind they were stored with.
class RowStore {
public:
    explicit RowStore(int columns = 0);
    RowStore(const RowStore&) = delete;
    RowStore& operator=(const RowStore&) = delete;
    RowStore(RowStore&&) noexcept = default;
    RowStore& operator=(RowStore&&) noexcept = default;

    int columnCount() const { return columns_; }
    int rowCount() const { return rows_; }
    bool isEmpty() const { return rows_ == 0; }

    // Adds a row of columnCount() values.
    void append(std::span<const Variant> row);
    void append(const std::vector<Variant>& row) { append(std::span<const Variant>(row)); }
    // Throws db::Error outside the rows and columns held, and for a row
    // already let go.
    Variant value(int row, int column) const;
    void setValue(int row, int column, const Variant& v);

    // Lets go of the rows before `row`, whole blocks of them, for a reader
    // that never comes back to them; their texts stay held. Rows are still
    // counted and numbered as before.
    void releaseBefore(int row);
    // The first row still held (0 unless rows were let go).
    int firstHeldRow() const { return released_ * kBlockRows; }

    // Drops every row; the store then takes rows of `columns` values.
    void reset(int columns);

private:
    // Rows per block: large enough that the blocks' own bookkeeping is nothing
    // next to the values, small enough that a short result does not reserve much.
    static constexpr int kBlockRows = 512;

    // kBlockRows rows of kinds and of payloads, row after row.
    struct Block {
        explicit Block(int columns);
        std::unique_ptr<VarType[]> types;
        std::unique_ptr<uint64_t[]> payload;
    };
    // How a column's texts are kept: looked up to be shared while they
    // repeat, appended unlooked once a column shows mostly distinct texts.
    struct TextColumn {
        QHash<QString, uint32_t> seen;
        qsizetype stored = 0;
        bool sharing = true;
        // The column's last text: rows often repeat it, and it is held
        // once without a lookup.
        QString last;
        uint32_t lastIndex = 0;
        bool hasLast = false;
    };

    uint64_t encode(int column, const Variant& v);
    uint32_t storeText(int column, const QString& text);
    uint32_t storeNewText(TextColumn& texts, const QString& text);
    void checkPlace(int row, int column) const;

    int columns_ = 0;
    int rows_ = 0;
    std::vector<std::unique_ptr<Block>> blocks_;
    int released_ = 0; // blocks let go from the front
    // Blocks let go, kept to take the next rows: a reader that lets go as
    // it goes does not allocate and give back a block for every 512 rows.
    std::vector<std::unique_ptr<Block>> spareBlocks_;
    std::vector<TextColumn> textColumns_;
    std::deque<QString> texts_;   // a deque never moves what it holds as it grows
    std::deque<QByteArray> bytes_;
};

} // namespace db
