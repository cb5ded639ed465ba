// The two spreadsheet exports of the print window, read back by a real
// spreadsheet reader: cell types and values, the header, the questions and
// messages, the progress and its cancel, and what a failure leaves behind.

#include "ExportTesting.h"

#include "platform/db/Variant.h"
#include "platform/xlsx/Workbook.h"
#include "print/C_Print_Form5.h"
#include "print/QueryWorkbook.h"

#include <QFileInfo>

#include <unistd.h>

namespace {

using db::ColumnInfo;
using db::FieldKind;
using db::Variant;
using testsupport::XlsxFile;
using Icon = ui::MessageBoxes::Icon;

const QString kErro =
    QStringLiteral("Erro ao Gerar Arquivo! Por favor verifique se esta instalado o programa: Office ou OpenOffice.");
const QString kConcluido = QStringLiteral("Exportação concluída! \nDeseja visualizar a planilha?");
const QString kSobrescrever = QStringLiteral("O Arquivo informado já existe. \nDeseja sobrescrever o arquivo existente?");
const QString kExportado = QStringLiteral("Relatório exportado com sucesso");

// 31/03/2025 counted from 30/12/1899: 45,658 days to 01/01/2025, then 89.
constexpr double k31Mar2025 = 45747;

class SpreadsheetExport : public printtest::ExportTest {
protected:
    TF_Print_Form5 form;
};

struct ExpectedCell {
    const char* why;
    int column;
    const char* type; // openpyxl: "n" number, "s" text, "d" date
    QJsonValue value; // null: an empty cell
};

void expectCells(const testsupport::XlsxSheet& sheet, int row, const std::vector<ExpectedCell>& cells)
{
    for (const ExpectedCell& c : cells) {
        SCOPED_TRACE(c.why);
        const testsupport::XlsxCell cell = sheet.cell(row, c.column);
        EXPECT_EQ(cell.value, c.value) << cell.value.toVariant().toString().toStdString();
        if (!c.value.isNull()) {
            EXPECT_EQ(cell.type.toStdString(), c.type);
        }
    }
}

TEST_F(SpreadsheetExport, TypedExportWritesNumbersAndDatesAsSuchAndEverythingElseAsDisplayText)
{
    db::Query& q = rows(
        {{"CODIGO", FieldKind::Text}, {"VALOR", FieldKind::Float}, {"QTDE", FieldKind::Integer},
         {"EMISSAO", FieldKind::DateTime}, {"SALDO", FieldKind::Float}, {"GRANDE", FieldKind::Integer},
         {"MOMENTO", FieldKind::DateTime}},
        {{Variant::fromString("00123"), Variant::fromDouble(1234.5), Variant::fromDouble(7),
          Variant::fromDateTime(k31Mar2025), Variant::fromCurrency(10.5), Variant::fromInt64(12345678901),
          Variant::fromDateTime(k31Mar2025 + 0.5)},
         {Variant::null(), Variant::null(), Variant::null(), Variant::null(), Variant::null(), Variant::null(),
          Variant::null()}});
    q.fieldByName(QStringLiteral("VALOR")).setDisplayLabel(QStringLiteral("Valor do título"));
    q.fieldByName(QStringLiteral("SALDO")).setDisplayFormat(QStringLiteral(",0.00"));
    messages->defaultAnswer = false;

    form.exportar_excel2(q, path(QStringLiteral("rel.xlsx")));

    EXPECT_TRUE(q.eof());
    const XlsxFile book(path(QStringLiteral("rel.xlsx")));
    ASSERT_EQ(book.sheetNames(), QStringList{QStringLiteral("Relatório")});
    const testsupport::XlsxSheet& sheet = book.sheet(QStringLiteral("Relatório"));
    EXPECT_EQ(sheet.rowTexts(0), (QStringList{"CODIGO", "Valor do título", "QTDE", "EMISSAO", "SALDO", "GRANDE",
                                              "MOMENTO"}));
    expectCells(sheet, 1,
                {{"a code stays text", 0, "s", "00123"},
                 {"float", 1, "n", 1234.5},
                 {"integer", 2, "n", 7},
                 {"date", 3, "d", "2025-03-31T00:00:00"},
                 {"currency: its display text", 4, "s", "10,50"},
                 {"64-bit integer: its display text", 5, "s", "12345678901"},
                 {"date-time keeps its time", 6, "d", "2025-03-31T12:00:00"}});
    // Nulls are empty cells: no 0 and no 30/12/1899 (a row of them has no
    // cell at all).
    for (int c = 0; c < 7; ++c)
        EXPECT_TRUE(sheet.cell(2, c).empty()) << "column " << c;
}

TEST_F(SpreadsheetExport, TypedExportOfNoRowsWritesTheHeaderAndStillOffersToOpenIt)
{
    db::Query& q = rows({{"CODIGO", FieldKind::Text}, {"VALOR", FieldKind::Float}}, {});
    messages->answers = {true};

    form.exportar_excel2(q, path(QStringLiteral("vazio.xlsx")));

    const XlsxFile book(path(QStringLiteral("vazio.xlsx")));
    const testsupport::XlsxSheet& sheet = book.sheet(QStringLiteral("Relatório"));
    EXPECT_EQ(sheet.rowCount(), 1);
    EXPECT_EQ(sheet.rowTexts(0), (QStringList{"CODIGO", "VALOR"}));
    ASSERT_EQ(messages->shown.size(), 1u);
    EXPECT_EQ(messages->shown[0].text, kConcluido);
    EXPECT_EQ(messages->shown[0].caption, QStringLiteral(".:: Processo Concluído ::."));
    EXPECT_EQ(documents->opened, QStringList{path(QStringLiteral("vazio.xlsx"))});
}

TEST_F(SpreadsheetExport, SecondTypedExportOfOneFormHoldsOnlyItsOwnRowsAndNoExtraSheet)
{
    messages->defaultAnswer = false;
    form.exportar_excel2(rows({{"N", FieldKind::Float}}, {{Variant::fromDouble(1)}, {Variant::fromDouble(2)}}),
                         path(QStringLiteral("a.xlsx")));
    form.exportar_excel2(rows({{"N", FieldKind::Float}}, {{Variant::fromDouble(3)}}), path(QStringLiteral("b.xlsx")));

    const XlsxFile second(path(QStringLiteral("b.xlsx")));
    EXPECT_EQ(second.sheetNames(), QStringList{QStringLiteral("Relatório")});
    const testsupport::XlsxSheet& sheet = second.sheet(QStringLiteral("Relatório"));
    EXPECT_EQ(sheet.rowCount(), 2);
    EXPECT_EQ(sheet.cell(1, 0).value, QJsonValue(3));
    EXPECT_TRUE(documents->opened.isEmpty()); // both questions answered No
}

TEST_F(SpreadsheetExport, OpeningTheFileWithNoProgramForItWarns)
{
    documents->canOpen = false;
    messages->answers = {true};
    form.exportar_excel2(rows({{"N", FieldKind::Float}}, {}), path(QStringLiteral("x.xlsx")));

    ASSERT_EQ(messages->shown.size(), 2u);
    EXPECT_EQ(messages->shown[1].icon, Icon::Warning);
    EXPECT_EQ(messages->shown[1].text, QStringLiteral("Não foi possível iniciar o Microsoft Excel ou o OpenOffice.\n"
                                                      "Verifique se algum destes softwares estão instalado!"));
    EXPECT_EQ(messages->shown[1].caption, QStringLiteral(".:: Advertência ::."));
    EXPECT_TRUE(QFileInfo::exists(path(QStringLiteral("x.xlsx")))); // already saved
}

// A target the file rule refuses names its cause as a warning; a failure
// while writing the workbook keeps the export's own message. Either way the
// earlier file stays and nothing is left beside it.
TEST_F(SpreadsheetExport, FailedTypedExportShowsTheMessageAndLeavesTheEarlierFileAndNoTemporaryFile)
{
    const QString existing = path(QStringLiteral("antigo.xlsx"));
    put(existing, "earlier contents");
    put(path(QStringLiteral("arquivo")), "a plain file");
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("pasta")));
    const QStringList before = entries();

    struct Case {
        const char* why;
        QString target;
        bool tooLongText; // a cell the format cannot hold fails the writing itself
        Icon icon;
        QString message;
    };
    const auto refused = [](const QString& target, const QString& cause) {
        return QStringLiteral("Não foi possível gravar o arquivo %1: %2").arg(target, cause);
    };
    const Case cases[] = {
        {"the path is a folder", path(QStringLiteral("pasta")), false, Icon::Warning,
         refused(path(QStringLiteral("pasta")), QStringLiteral("é uma pasta"))},
        {"the folder does not exist", path(QStringLiteral("falta/rel.xlsx")), false, Icon::Warning,
         refused(path(QStringLiteral("falta/rel.xlsx")), QStringLiteral("a pasta %1 não existe").arg(path("falta")))},
        {"the folder is a file", path(QStringLiteral("arquivo/rel.xlsx")), false, Icon::Warning,
         refused(path(QStringLiteral("arquivo/rel.xlsx")),
                 QStringLiteral("a pasta %1 não existe").arg(path("arquivo")))},
        {"writing fails over an existing file", existing, true, Icon::Information, kErro},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        messages->shown.clear();
        const QString text = c.tooLongText ? QString(40000, QLatin1Char('x')) : QStringLiteral("ok");
        form.exportar_excel2(rows({{"T", FieldKind::Text}}, {{Variant::fromString(text)}}), c.target);
        ASSERT_EQ(messages->shown.size(), 1u);
        EXPECT_EQ(messages->shown[0].icon, c.icon);
        EXPECT_EQ(messages->shown[0].text, c.message);
        EXPECT_EQ(contents(existing), QByteArray("earlier contents"));
        EXPECT_EQ(entries(), before);
    }
}

TEST_F(SpreadsheetExport, FailureInAFolderThatIsNotWritableLeavesTheEarlierFile)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "the superuser writes into any folder (the unprivileged case runs in output_targets_test)";
    const QString folder = path(QStringLiteral("somente-leitura"));
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("somente-leitura")));
    put(folder + QStringLiteral("/rel.xlsx"), "earlier contents");
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner);

    form.exportar_excel2(rows({{"N", FieldKind::Float}}, {}), folder + QStringLiteral("/rel.xlsx"));

    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    ASSERT_EQ(messages->shown.size(), 1u);
    EXPECT_EQ(messages->shown[0].icon, Icon::Warning);
    EXPECT_TRUE(messages->shown[0].text.contains(QStringLiteral("sem permissão para gravar na pasta")));
    EXPECT_EQ(contents(folder + QStringLiteral("/rel.xlsx")), QByteArray("earlier contents"));
}

TEST_F(SpreadsheetExport, TypedExportCountsItsRowsInAProgressDialogThatIsGoneBeforeTheQuestion)
{
    std::vector<std::vector<Variant>> values;
    for (int n = 1; n <= 5; ++n)
        values.push_back({Variant::fromDouble(n)});
    db::Query& q = rows({{"N", FieldKind::Float}}, values);
    // Message boxes that note how many progress dialogs are open when asked.
    struct NotingBoxes : ui::testing::RecordingMessageBoxes {
        explicit NotingBoxes(const int& open) : open(open) {}
        bool ask(Icon icon, const QString& text, const QString& caption) override
        {
            openWhenAsked.push_back(open);
            return RecordingMessageBoxes::ask(icon, text, caption);
        }
        const int& open;
        std::vector<int> openWhenAsked;
    };
    auto boxes = std::make_unique<NotingBoxes>(progress->open);
    NotingBoxes& noting = *boxes;
    noting.defaultAnswer = false;
    app.setMessageBoxes(std::move(boxes));

    form.exportar_excel2(q, path(QStringLiteral("p.xlsx")));

    ASSERT_EQ(progress->shown.size(), 1u);
    EXPECT_EQ(progress->shown[0].total, 5);
    EXPECT_EQ(progress->shown[0].steps, (std::vector<int>{1, 2, 3, 4, 5}));
    EXPECT_EQ(progress->shown[0].caption, QStringLiteral("Exportar"));
    EXPECT_EQ(noting.texts(), QStringList{kConcluido});
    EXPECT_EQ(noting.openWhenAsked, std::vector<int>{0});
    EXPECT_EQ(XlsxFile(path(QStringLiteral("p.xlsx"))).sheet(QStringLiteral("Relatório")).rowCount(), 6);
}

TEST_F(SpreadsheetExport, CancellingTheTypedExportLeavesNoFileNoTemporaryFileAndSaysNothing)
{
    struct Case {
        const char* why;
        int cancelAt;
        bool earlierFile;
    };
    const Case cases[] = {
        {"after the first row", 1, false},
        {"at the last row, before the save", 4, false},
        {"over an earlier file", 2, true},
    };
    const QString target = path(QStringLiteral("cancelado.xlsx"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        QFile::remove(target);
        if (c.earlierFile)
            put(target, "earlier contents");
        const QStringList before = entries();
        messages->shown.clear();
        progress->shown.clear();
        progress->cancelAt = c.cancelAt;
        db::Query& q = rows({{"T", FieldKind::Text}, {"N", FieldKind::Float}},
                            {{Variant::fromString("a"), Variant::fromDouble(1)},
                             {Variant::fromString("b"), Variant::fromDouble(2)},
                             {Variant::fromString("c"), Variant::fromDouble(3)},
                             {Variant::fromString("d"), Variant::fromDouble(4)}});

        form.exportar_excel2(q, target);

        ASSERT_EQ(progress->shown.size(), 1u);
        EXPECT_EQ(progress->shown[0].steps.back(), c.cancelAt); // no row written after the cancel
        EXPECT_EQ(progress->open, 0);
        EXPECT_TRUE(messages->shown.empty());
        EXPECT_TRUE(documents->opened.isEmpty());
        EXPECT_EQ(entries(), before);
        EXPECT_EQ(QFileInfo::exists(target), c.earlierFile);
        if (c.earlierFile) {
            EXPECT_EQ(contents(target), QByteArray("earlier contents"));
        }
    }
}

// The typed export streams its rows to disk; a workbook built whole in memory
// (as the export did before) is the peer its cells must equal.
TEST_F(SpreadsheetExport, StreamedTypedRowsGiveTheSameCellsAsAWorkbookBuiltInMemory)
{
    const std::vector<ColumnInfo> columns = {
        {"TEXTO", FieldKind::Text},     {"VALOR", FieldKind::Float},    {"QTDE", FieldKind::Integer},
        {"EMISSAO", FieldKind::DateTime}, {"SALDO", FieldKind::Float},  {"GRANDE", FieldKind::Integer},
        {"ANTIGA", FieldKind::DateTime}, {"MOMENTO", FieldKind::DateTime}};
    const std::vector<std::vector<Variant>> values = {
        {Variant::fromString("Títulos à pagar <&>"), Variant::fromDouble(-1234.56), Variant::fromDouble(7),
         Variant::fromDateTime(k31Mar2025), Variant::fromCurrency(10.5), Variant::fromInt64(12345678901),
         Variant::fromDateTime(10), Variant::fromDateTime(k31Mar2025 + 0.75)},
        {Variant::null(), Variant::null(), Variant::null(), Variant::null(), Variant::null(), Variant::null(),
         Variant::null(), Variant::null()},
        {Variant::fromString("  espaços  "), Variant::fromDouble(0), Variant::fromDouble(-3),
         Variant::fromDateTime(61), Variant::fromCurrency(-0.01), Variant::fromInt16(5), Variant::null(),
         Variant::fromDateTime(k31Mar2025)},
        {Variant::fromString("mesmo"), Variant::fromDouble(1e15), Variant::null(), Variant::null(),
         Variant::null(), Variant::null(), Variant::null(), Variant::null()},
        {Variant::fromString("mesmo"), Variant::null(), Variant::null(), Variant::null(), Variant::fromCurrency(10.5),
         Variant::null(), Variant::null(), Variant::null()},
    };
    const auto write = [&](const QString& name, xlsx::Workbook::Options options) {
        db::Query& q = rows(columns, values);
        q.fieldByName(QStringLiteral("SALDO")).setDisplayFormat(QStringLiteral(",0.00"));
        xlsx::Workbook book(path(name), options);
        EXPECT_TRUE(print::writeTypedRows(q, book, book.addSheet(QStringLiteral("Relatório"))));
        book.commit();
    };
    write(QStringLiteral("memoria.xlsx"), xlsx::Workbook::Options{.constantMemory = false});
    write(QStringLiteral("fluxo.xlsx"), xlsx::Workbook::Options{.constantMemory = true});

    const XlsxFile inMemory(path(QStringLiteral("memoria.xlsx")));
    const XlsxFile streamed(path(QStringLiteral("fluxo.xlsx")));
    const testsupport::XlsxSheet& expected = inMemory.sheet(QStringLiteral("Relatório"));
    const testsupport::XlsxSheet& sheet = streamed.sheet(QStringLiteral("Relatório"));
    ASSERT_EQ(expected.rowCount(), 6);
    ASSERT_EQ(sheet.rowCount(), expected.rowCount());
    ASSERT_EQ(sheet.maxColumn(), expected.maxColumn());
    for (int r = 0; r < expected.rowCount(); ++r) {
        for (int c = 0; c < expected.maxColumn(); ++c) {
            SCOPED_TRACE(testing::Message() << "row " << r << ", column " << c);
            const testsupport::XlsxCell want = expected.cell(r, c);
            const testsupport::XlsxCell got = sheet.cell(r, c);
            EXPECT_EQ(got.value, want.value);
            EXPECT_EQ(got.type, want.type);
            EXPECT_EQ(got.format, want.format);
            EXPECT_EQ(got.bold, want.bold);
        }
    }
}

TEST_F(SpreadsheetExport, GuessedExportTypesCellsFromTheirPlainText)
{
    db::Query& q = rows({{"CODIGO", FieldKind::Text}, {"DATA", FieldKind::Text}, {"MOMENTO", FieldKind::DateTime},
                         {"NOME", FieldKind::Text}, {"VALOR", FieldKind::Float}},
                        {{Variant::fromString("00123"), Variant::fromString("31/03/2025"),
                          Variant::fromDateTime(k31Mar2025 + 0.5), Variant::fromString("abc"),
                          Variant::fromDouble(12.5)},
                         {Variant::null(), Variant::null(), Variant::null(), Variant::null(), Variant::null()}});

    form.exportar_excel(q, path(QStringLiteral("g.xlsx")), 0);

    EXPECT_TRUE(q.eof());
    EXPECT_EQ(messages->texts(), QStringList{kExportado});
    const XlsxFile book(path(QStringLiteral("g.xlsx")));
    ASSERT_EQ(book.sheets.size(), 1u);
    const testsupport::XlsxSheet& sheet = book.sheets[0];
    EXPECT_EQ(sheet.rowTexts(0), (QStringList{"CODIGO", "DATA", "MOMENTO", "NOME", "VALOR"}));
    expectCells(sheet, 1,
                {{"digits only: a number", 0, "n", 123},
                 {"a date and nothing more: a date", 1, "d", "2025-03-31T00:00:00"},
                 {"a date with a time stays text", 2, "s", "31/03/2025 12:00:00"},
                 {"other text", 3, "s", "abc"},
                 {"a float", 4, "n", 12.5}});
    for (int c = 0; c < 5; ++c)
        EXPECT_TRUE(sheet.cell(2, c).empty()) << "column " << c;
}

TEST_F(SpreadsheetExport, GuessedExportWidensColumnsOnlyPastTheirWidthWithItsSlack)
{
    db::Query& q = rows({{"CURTO", FieldKind::Text}, {"CABECALHO_LONGO", FieldKind::Text}, {"TEXTO", FieldKind::Text}},
                        {{Variant::fromString("a"), Variant::fromString("b"), Variant::fromString("vinte caracteres ...")},
                         {Variant::fromString("b"), Variant::fromString("c"), Variant::fromString("curto")}});

    form.exportar_excel(q, path(QStringLiteral("w.xlsx")), 0);

    const XlsxFile book(path(QStringLiteral("w.xlsx")));
    const testsupport::XlsxSheet& sheet = book.sheets.at(0);
    // Short texts keep the default width; a 15-letter header gives 15 + 3;
    // a 20-letter value 20 + 10 (the file stores a little padding on top).
    EXPECT_FALSE(sheet.width(QStringLiteral("A")).has_value());
    ASSERT_TRUE(sheet.width(QStringLiteral("B")).has_value());
    EXPECT_GE(*sheet.width(QStringLiteral("B")), 18);
    EXPECT_LT(*sheet.width(QStringLiteral("B")), 19);
    ASSERT_TRUE(sheet.width(QStringLiteral("C")).has_value());
    EXPECT_GE(*sheet.width(QStringLiteral("C")), 30);
    EXPECT_LT(*sheet.width(QStringLiteral("C")), 31);
}

TEST_F(SpreadsheetExport, GuessedExportOfThreeColumnsLeavesTheRestOut)
{
    db::Query& q = rows({{"A", FieldKind::Float}, {"B", FieldKind::Float}, {"C", FieldKind::Float},
                         {"D", FieldKind::Float}, {"E", FieldKind::Float}},
                        {{Variant::fromDouble(1), Variant::fromDouble(2), Variant::fromDouble(3), Variant::fromDouble(4),
                          Variant::fromDouble(5)}});
    form.exportar_excel(q, path(QStringLiteral("3.xlsx")), 3);

    const XlsxFile book(path(QStringLiteral("3.xlsx")));
    const testsupport::XlsxSheet& sheet = book.sheets.at(0);
    EXPECT_EQ(sheet.maxColumn(), 3);
    EXPECT_EQ(sheet.rowTexts(0), (QStringList{"A", "B", "C"}));
}

TEST_F(SpreadsheetExport, GuessedExportOfNoRowsSavesAWorkbookWithoutHeader)
{
    form.exportar_excel(rows({{"A", FieldKind::Float}}, {}), path(QStringLiteral("0.xlsx")), 0);

    EXPECT_EQ(messages->texts(), QStringList{kExportado});
    const XlsxFile book(path(QStringLiteral("0.xlsx")));
    ASSERT_EQ(book.sheets.size(), 1u);
    EXPECT_TRUE(book.sheets[0].cell(0, 0).empty());
}

TEST_F(SpreadsheetExport, GuessedExportAsksBeforeReplacingAndNoLeavesTheFile)
{
    const QString file = path(QStringLiteral("existe.xlsx"));
    put(file, "earlier contents");
    messages->answers = {false};
    form.exportar_excel(rows({{"A", FieldKind::Float}}, {{Variant::fromDouble(1)}}), file, 0);

    ASSERT_EQ(messages->shown.size(), 1u);
    EXPECT_EQ(messages->shown[0].text, kSobrescrever);
    EXPECT_EQ(messages->shown[0].icon, Icon::Warning) << "replacing a file is a warning, not a plain question";
    EXPECT_EQ(contents(file), QByteArray("earlier contents"));

    messages->shown.clear();
    messages->answers = {true};
    form.exportar_excel(rows({{"A", FieldKind::Float}}, {{Variant::fromDouble(1)}}), file, 0);
    EXPECT_EQ(messages->texts(), (QStringList{kSobrescrever, kExportado}));
    const XlsxFile replaced(file);
    ASSERT_EQ(replaced.sheets.size(), 1u);
    EXPECT_EQ(replaced.sheets[0].cell(1, 0).value, QJsonValue(1));
}

} // namespace
