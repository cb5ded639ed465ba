// A package the splice cannot read is refused with its reason, and the file
// stays as it was.

#include "platform/xlsx/PackageSplice.h"
#include "platform/xlsx/StreamedSheetData.h"
#include "platform/xlsx/Workbook.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <functional>

namespace {

QByteArray realPackage(const QTemporaryDir& dir)
{
    const QString file = dir.filePath(QStringLiteral("real.xlsx"));
    {
        xlsx::Workbook book(file, xlsx::Workbook::Options{.constantMemory = true});
        book.addSheet(QStringLiteral("Relatório"));
        book.commit();
    }
    QFile f(file);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    return f.readAll();
}

struct Case {
    const char* name;
    std::function<QByteArray(const QByteArray& real)> package;
    std::string entry;
    const char* reason;
};

void PrintTo(const Case& c, std::ostream* os)
{
    *os << c.name;
}

class PackageSpliceTest : public ::testing::TestWithParam<Case> {};

TEST_P(PackageSpliceTest, RefusesAPackageItCannotReadAndLeavesTheFile)
{
    const Case& c = GetParam();
    QTemporaryDir dir;
    const QByteArray bytes = c.package(realPackage(dir));
    const QString file = dir.filePath(QStringLiteral("t.xlsx"));
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    xlsx::StreamedSheetData rows(2);
    ASSERT_EQ(rows.number(0, 0, 1, 0), 0);
    rows.finish();

    try {
        xlsx::spliceSheets(file, {{c.entry, &rows}}, 2);
        ADD_FAILURE() << "accepted";
    } catch (const xlsx::PackageError& e) {
        EXPECT_EQ(e.reason(), QString::fromUtf8(c.reason));
    }
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), bytes);
}

INSTANTIATE_TEST_SUITE_P(
    Packages, PackageSpliceTest,
    ::testing::Values(
        Case{"NotAZip", [](const QByteArray&) { return QByteArray("apenas texto, nenhum arquivo compactado"); },
             "xl/worksheets/sheet1.xml", "arquivo compactado sem diretório central"},
        Case{"CutBeforeItsDirectoryEnds", [](const QByteArray& real) { return real.left(real.size() - 30); },
             "xl/worksheets/sheet1.xml", "arquivo compactado sem diretório central"},
        Case{"WithoutTheSheet", [](const QByteArray& real) { return real; }, "xl/worksheets/sheet9.xml",
             "planilha ausente do arquivo compactado"}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

} // namespace
