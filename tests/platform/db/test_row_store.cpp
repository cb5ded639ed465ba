#include "platform/db/Error.h"
#include "platform/db/RowStore.h"

#include <gtest/gtest.h>

namespace {

using db::Variant;

// Every kind comes back as exactly what was stored, kind and value.
TEST(RowStore, KeepsEveryKindExactly)
{
    const std::vector<Variant> row = {
        Variant(),
        Variant::null(),
        Variant::fromInt16(-7),
        Variant::fromInt32(2147483647),
        Variant::fromUInt8(255),
        Variant::fromSingle(1.5f),
        Variant::fromDouble(-0.1),
        Variant::fromCurrency(1234.5678),
        Variant::fromDateTime(45000.75),
        Variant::fromAnsiString(QStringLiteral("ansi")),
        Variant::fromString(QStringLiteral("ção")),
        Variant::fromBool(true),
        Variant::fromInt64(-9007199254740993LL),
        Variant::fromBytes(QByteArray("\0\1\2", 3)),
        Variant::fromString(QString()),
    };
    db::RowStore store(static_cast<int>(row.size()));
    store.append(row);
    store.append(row);
    ASSERT_EQ(store.rowCount(), 2);
    for (int r = 0; r < 2; ++r) {
        for (size_t c = 0; c < row.size(); ++c)
            EXPECT_EQ(store.value(r, static_cast<int>(c)), row[c]) << "column " << c << " " << db::typeName(row[c].type());
    }
}

// Many rows over many blocks: texts that repeat, and a column of texts all
// different (which stops being shared), read back right, and an edit lands
// on its row only.
TEST(RowStore, ManyRowsWithRepeatedAndDistinctTexts)
{
    db::RowStore store(3);
    const int rows = 20000;
    for (int r = 0; r < rows; ++r) {
        store.append({Variant::fromString(QStringLiteral("fornecedor %1").arg(r % 7)),
                      Variant::fromString(QStringLiteral("título %1").arg(r)), Variant::fromDouble(r * 0.5)});
    }
    ASSERT_EQ(store.rowCount(), rows);
    for (int r : {0, 1, 511, 512, 4095, 4096, 4097, 12345, rows - 1}) {
        EXPECT_EQ(store.value(r, 0).toString(), QStringLiteral("fornecedor %1").arg(r % 7)) << r;
        EXPECT_EQ(store.value(r, 1).toString(), QStringLiteral("título %1").arg(r)) << r;
        EXPECT_EQ(store.value(r, 2).toDouble(), r * 0.5) << r;
    }
    store.setValue(12345, 0, Variant::fromString(QStringLiteral("fornecedor 1")));
    store.setValue(12346, 2, Variant::null());
    EXPECT_EQ(store.value(12345, 0).toString(), QStringLiteral("fornecedor 1"));
    EXPECT_EQ(store.value(12344, 0).toString(), QStringLiteral("fornecedor %1").arg(12344 % 7));
    EXPECT_TRUE(store.value(12346, 2).isNull());
    EXPECT_EQ(store.value(12347, 2).toDouble(), 12347 * 0.5);
}

// A text that repeats the row before, one changed in place and the texts
// around it read back as each row's own, of the kind each was stored with.
TEST(RowStore, TextsRepeatedRowAfterRowAndEditedReadBackAsStored)
{
    const QString shared = QStringLiteral("fornecedor");
    const std::vector<Variant> column = {
        Variant::fromString(shared),
        Variant::fromString(shared),                        // the very same characters
        Variant::fromAnsiString(QStringLiteral("fornecedor")), // equal characters, another kind
        Variant::fromString(QStringLiteral("fornecedora")),
        Variant::null(),
        Variant::fromString(QStringLiteral("fornecedor")),
        Variant::fromString(QString()),
    };
    db::RowStore store(1);
    for (const Variant& v : column)
        store.append({v});
    store.setValue(1, 0, Variant::fromString(QStringLiteral("outro")));
    store.append({Variant::fromString(QStringLiteral("outro"))});
    std::vector<Variant> expected = column;
    expected[1] = Variant::fromString(QStringLiteral("outro"));
    expected.push_back(Variant::fromString(QStringLiteral("outro")));
    ASSERT_EQ(store.rowCount(), static_cast<int>(expected.size()));
    for (size_t r = 0; r < expected.size(); ++r) {
        const Variant read = store.value(static_cast<int>(r), 0);
        EXPECT_EQ(read.type(), expected[r].type()) << r;
        EXPECT_EQ(read.toString(), expected[r].toString()) << r;
    }
}

TEST(RowStore, RefusesPlacesOutsideAndRowsOfAnotherWidth)
{
    db::RowStore store(2);
    store.append({Variant::fromInt32(1), Variant::null()});
    for (const auto& [row, column] : std::vector<std::pair<int, int>>{{-1, 0}, {1, 0}, {0, -1}, {0, 2}})
        EXPECT_THROW(store.value(row, column), db::Error) << row << "," << column;
    EXPECT_THROW(store.setValue(1, 0, Variant::null()), db::Error);
    EXPECT_THROW(store.append({Variant::null()}), db::Error);
    store.reset(1);
    EXPECT_TRUE(store.isEmpty());
    store.append({Variant::fromInt32(3)});
    EXPECT_EQ(store.value(0, 0).toInt32(), 3);
}

// Rows let go from the front go in whole blocks: the rows after them read
// back as stored, and so do their texts shared with rows let go; reading a
// row let go is an error, never another row's value.
TEST(RowStore, RowsLetGoFromTheFrontLeaveTheRestIntact)
{
    db::RowStore store(2);
    const auto rowOf = [](int r) {
        return std::vector<Variant>{Variant::fromString(QStringLiteral("fornecedor %1").arg(r % 3)),
                                    Variant::fromDouble(r)};
    };
    for (int r = 0; r < 1500; ++r)
        store.append(rowOf(r));
    store.releaseBefore(1100);
    EXPECT_EQ(store.firstHeldRow(), 1024) << "the block that holds row 1100 stays whole";
    for (int r = 1500; r < 2100; ++r)
        store.append(rowOf(r));
    EXPECT_EQ(store.rowCount(), 2100);
    for (int r : {1024, 1100, 1535, 1536, 2099}) {
        EXPECT_EQ(store.value(r, 0), rowOf(r)[0]) << r;
        EXPECT_EQ(store.value(r, 1), rowOf(r)[1]) << r;
    }
    for (int r : {0, 511, 1023})
        EXPECT_THROW(store.value(r, 0), db::Error) << r;
    store.releaseBefore(2100);
    EXPECT_EQ(store.firstHeldRow(), 2048);
    store.releaseBefore(10); // never back
    EXPECT_EQ(store.firstHeldRow(), 2048);
    store.append(rowOf(2100));
    EXPECT_EQ(store.value(2100, 1).toDouble(), 2100);
    store.reset(2);
    EXPECT_EQ(store.firstHeldRow(), 0);
    store.append(rowOf(7));
    EXPECT_EQ(store.value(0, 0), rowOf(7)[0]);
}

} // namespace
