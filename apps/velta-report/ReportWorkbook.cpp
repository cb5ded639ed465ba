/*
 * Turns an open report query into a workbook: the typed rows, the totals per group and the
 * parameters of the run. writeReportWorkbook sets the order, since the totals are computed from
 * the rows the query still holds after they are written, and the parameters take their grand total
 * from the last group. One Formats object serves all the sheets. FittedWidths collects the longest
 * text per column while cells are written, so widths are applied after the last row. Dates go
 * through dateCell on all the sheets and so look alike. The output is committed once the last
 * sheet is done.
 */
#include "ReportWorkbook.h"

#include "payables/core/ReportStatement.h"
#include "payables/core/ReportTotals.h"
#include "platform/db/DateTime.h"
#include "platform/db/Query.h"
#include "platform/files/OutputFile.h"
#include "platform/xlsx/SeriesWriter.h"
#include "platform/xlsx/SheetSeries.h"
#include "platform/xlsx/Workbook.h"

#include <QDir>
#include <QSet>

#include <algorithm>
#include <cmath>
#include <string_view>
#include <vector>

namespace velta_report {

namespace {

using payables::GroupTotals;

constexpr auto kAmount = "#,##0.00";
constexpr auto kCount = "#,##0";
// No thousands separator, unlike kCount: codes and keys take this format, and 12345 must not read
// as 12,345.
constexpr auto kWhole = "0";
constexpr auto kDate = "dd/mm/yyyy";
constexpr auto kDateTime = "dd/mm/yyyy hh:mm:ss";
constexpr double kWidestColumn = 60; // characters; longer texts wrap out of sight


// How wide a number shows with thousands grouping and `decimals` places.
int shownLength(double value, int decimals)
{
    // The sign is counted apart, at the end, so the digits are worked out on the magnitude.
    // 1234567.891 with 2 decimals gives 7 digits, 2 separators and 3 for the point and decimals:
    // 12, the length of "1,234,567.89".
    const double magnitude = std::fabs(value);
    // Values below 1 still show one digit before the point. They are also kept away from log10,
    // which gives minus infinity for 0 and negative results for fractions.
    const int integerDigits = magnitude < 1 ? 1 : static_cast<int>(std::floor(std::log10(magnitude))) + 1;
    return integerDigits + (integerDigits - 1) / 3 + (decimals > 0 ? decimals + 1 : 0) + (value < 0 ? 1 : 0);
}

bool hasTime(double days)
{
    // The whole part of the number is the day and the fraction the time of day: 45000.5 is noon. A
    // moment at exactly midnight therefore counts as a date without time.
    return days != std::trunc(days);
}

// The cell formats of the report, asked of the workbook once instead of per cell. The pointers
// come from the workbook and are not freed here, so this object is of use only while the workbook
// lives.
struct Formats {
    explicit Formats(xlsx::Workbook& book)
        : amount(book.numberFormat(QLatin1String(kAmount))), count(book.numberFormat(QLatin1String(kCount))),
          whole(book.numberFormat(QLatin1String(kWhole))), date(book.numberFormat(QLatin1String(kDate))),
          dateTime(book.numberFormat(QLatin1String(kDateTime))),
          boldAmount(book.numberFormat(QLatin1String(kAmount), true)),
          boldCount(book.numberFormat(QLatin1String(kCount), true)), bold(book.boldFormat())
    {
    }
    xlsx::CellFormat* amount;
    xlsx::CellFormat* count;
    xlsx::CellFormat* whole;
    xlsx::CellFormat* date;
    xlsx::CellFormat* dateTime;
    xlsx::CellFormat* boldAmount;
    xlsx::CellFormat* boldCount;
    xlsx::CellFormat* bold;
};

// Column widths that follow the longest text shown in each column.
class FittedWidths {
public:
    explicit FittedWidths(int columns) : widths_(static_cast<size_t>(columns), 0) {}
    void see(int column, int length)
    {
        // The column is not checked: it must be below the count given to the constructor.
        int& w = widths_[static_cast<size_t>(column)];
        w = std::max(w, length);
    }
    void apply(xlsx::Sheet& sheet) const
    {
        // Two characters of margin, then the cap: a longest text of 10 gives 12, one of 80 gives
        // 60. A column where nothing was seen ends up 2 wide.
        for (size_t c = 0; c < widths_.size(); ++c)
            sheet.setColumnWidth(static_cast<int>(c), std::min(kWidestColumn, widths_[c] + 2.0));
    }

private:
    std::vector<int> widths_;
};

// How a date shows in a cell: a number with a date format (with the time
// when it has one) or, before the first day the spreadsheet counts
// faithfully, its text.
struct DateCell {
    QString text; // when not empty, the cell is this text
    // Null when the cell is text; otherwise one of the two date formats.
    xlsx::CellFormat* format = nullptr;
    int width = 0;
};

DateCell dateCell(double days, const Formats& f)
{
    if (days < xlsx::kFirstFaithfulDateSerial) {
        QString text = db::dateTimeFromDays(days).toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"));
        // Measured before the return moves the text away: the braces are evaluated left to right,
        // so a size read there would be that of the moved-from string.
        const int width = static_cast<int>(text.size());
        return {std::move(text), nullptr, width};
    }
    const bool withTime = hasTime(days);
    // The widths are the lengths of the two patterns: 10 for dd/mm/yyyy, and 19 with a space and
    // hh:mm:ss added.
    return {QString(), withTime ? f.dateTime : f.date, withTime ? 19 : 10};
}

void writeDate(xlsx::Sheet& sheet, int row, int column, double days, const Formats& f, FittedWidths& widths)
{
    // Serves the sheets written cell by cell. writeRows makes the same choice between number and
    // text itself, because it fills a batch and not a sheet.
    const DateCell cell = dateCell(days, f);
    if (cell.text.isEmpty())
        sheet.writeNumber(row, column, days, cell.format);
    else
        sheet.writeText(row, column, cell.text);
    widths.see(column, cell.width);
}

// A column's texts in UTF-8: rows come sorted by company and supplier, so a
// text often repeats the row before and is converted once for the run of
// rows that share it.
class Utf8Texts {
public:
    std::string_view of(const QString& text)
    {
        // The view returned points into utf8_, so it holds only until a call with a different text
        // replaces the bytes. Use it before asking for the next one.
        if (!held_ || text != last_) {
            last_ = text;
            utf8_ = text.toUtf8();
            held_ = true;
        }
        return {utf8_.constData(), static_cast<size_t>(utf8_.size())};
    }

private:
    QString last_;
    QByteArray utf8_;
    // An empty first text equals the initial last_; this flag makes the first call convert
    // whatever it is given.
    bool held_ = false;
};

// The rows under a frozen, filtered header, on "Relatório" and, past a
// sheet's limit, on "Relatório (2)" and on. The rows are converted here and
// written by the series' writer meanwhile.
void writeRows(db::Query& rows, xlsx::Workbook& book, const Formats& f)
{
    // Settled once per column before the loop, so that each cell needs just a switch.
    enum class Kind { Text, Amount, Whole, Date };
    const auto& catalogue = payables::kReportColumns;
    QStringList columns;
    for (const payables::ReportColumn& column : catalogue)
        columns << QLatin1String(column.name);
    // Where each catalogue column sits in the query. Fields are found by name, so the sheet
    // follows the catalogue's order even if the statement selects them in another.
    std::vector<int> index;
    std::vector<Kind> kinds;
    FittedWidths widths(static_cast<int>(columns.size()));
    for (int c = 0; c < columns.size(); ++c) {
        const db::Field& field = rows.fieldByName(columns[c]);
        index.push_back(field.index());
        switch (field.kind()) {
        case db::FieldKind::DateTime:
            kinds.push_back(Kind::Date);
            break;
        case db::FieldKind::Float:
        case db::FieldKind::Integer:
            // Counts, codes and keys are whole; the rest are amounts.
            kinds.push_back(catalogue[static_cast<size_t>(c)].kind == payables::ColumnKind::Whole ? Kind::Whole
                                                                                                : Kind::Amount);
            break;
        default:
            kinds.push_back(Kind::Text);
            break;
        }
        widths.see(c, static_cast<int>(columns[c].size()) + 2); // room for the filter button
    }
    xlsx::SheetSeries series(book, QStringLiteral("Relatório"), static_cast<int>(columns.size()),
                             [&](xlsx::Sheet& sheet) {
                                 // Row 0 of a sheet takes the names. The lambda holds columns and
                                 // f by reference, so both must outlive the series.
                                 for (int c = 0; c < columns.size(); ++c)
                                     sheet.writeText(0, c, columns[c], f.bold);
                             });
    // One holder per column, because texts repeat down a column: a single holder would be
    // overwritten by the next cell of the same row and save nothing.
    std::vector<Utf8Texts> texts(index.size());

    {
        // Declared after the series: stopped before it goes, should a row fail.
        xlsx::SeriesWriter writer(series);
        xlsx::RowBatch batch = writer.takeBatch();
        // Rows are handed over in groups: 600 rows make two batches of 256 and a last one of 88.
        constexpr int kBatchRows = 256;
        // Row after row: the rows may still be arriving as they are written.
        for (rows.first(); !rows.eof(); rows.next()) {
            const int r = rows.recNo();
            // Begun before any cell is looked at, so a row whose values are all empty still takes
            // its place on the sheet.
            batch.beginRow();
            for (int c = 0; c < static_cast<int>(index.size()); ++c) {
                const db::Variant& v = rows.value(r, index[static_cast<size_t>(c)]);
                // An empty value writes no cell and leaves the width alone: a missing amount shows
                // blank, not 0,00.
                if (v.isEmptyOrNull())
                    continue;
                switch (kinds[static_cast<size_t>(c)]) {
                case Kind::Date: {
                    const double days = v.toDateTime();
                    const DateCell cell = dateCell(days, f);
                    if (cell.text.isEmpty())
                        batch.number(c, days, cell.format);
                    else
                        batch.text(c, texts[static_cast<size_t>(c)].of(cell.text));
                    widths.see(c, cell.width);
                    break;
                }
                case Kind::Amount: {
                    const double value = v.toDouble();
                    batch.number(c, value, f.amount);
                    widths.see(c, shownLength(value, 2));
                    break;
                }
                case Kind::Whole: {
                    const double value = v.toDouble();
                    batch.number(c, value, f.whole);
                    // shownLength counts separators that this format does not show, so the column
                    // comes out slightly roomy: 12345 counts as 6.
                    widths.see(c, shownLength(value, 0));
                    break;
                }
                case Kind::Text: {
                    const QString text = v.toString();
                    batch.text(c, texts[static_cast<size_t>(c)].of(text));
                    // Measured on the QString and not on its UTF-8 bytes, where an accented letter
                    // takes two: "Emissão" is 7 characters but 8 bytes.
                    widths.see(c, static_cast<int>(text.size()));
                    break;
                }
                }
            }
            if (batch.rowCount() == kBatchRows) {
                writer.write(std::move(batch));
                // The batch was moved into the writer, so a new one must be in place before the
                // next beginRow.
                batch = writer.takeBatch();
            }
        }
        // Holds what is left over after the last full batch. When the row count is a multiple of
        // 256, zero included, it has no rows and is handed over all the same.
        writer.write(std::move(batch));
        // The writer must be done before the series is finished below, as it writes into that
        // series.
        writer.finish();
    }
    series.finish();
    // The widths were gathered over all the rows, so continuation sheets get the same columns as
    // the first.
    for (xlsx::Sheet* sheet : series.sheets())
        widths.apply(*sheet);
}

QString levelName(GroupTotals::Level level)
{
    switch (level) {
    case GroupTotals::Level::Conta: return QStringLiteral("Total Conta");
    case GroupTotals::Level::Fornecedor: return QStringLiteral("Total Fornecedor");
    case GroupTotals::Level::Vencimento: return QStringLiteral("Total Data Vencimento");
    case GroupTotals::Level::Geral: return QStringLiteral("Total Geral");
    }
    // Reached only by a value outside the enumeration. Without a default label, compilers can warn
    // when a new level has no name here.
    return {};
}

void writeTotals(const std::vector<GroupTotals>& groups, xlsx::Sheet& sheet, const Formats& f)
{
    QStringList header{QStringLiteral("Grupo"), QStringLiteral("Conta"), QStringLiteral("Fornecedor"),
                       QStringLiteral("Vencimento"), QStringLiteral("Linhas")};
    // Captions and g.totals are matched by position: total t goes in column 5 + t, after the five
    // fixed columns above.
    for (const payables::TotalColumn& t : payables::totalColumns())
        header << QString::fromUtf8(t.caption);
    FittedWidths widths(static_cast<int>(header.size()));
    for (int c = 0; c < header.size(); ++c) {
        sheet.writeText(0, c, header[c], f.bold);
        widths.see(c, static_cast<int>(header[c].size()) + 2);
    }
    int row = 1;
    for (const GroupTotals& g : groups) {
        const bool grand = g.level == GroupTotals::Level::Geral;
        const QString name = levelName(g.level);
        sheet.writeText(row, 0, name, grand ? f.bold : nullptr);
        widths.see(0, static_cast<int>(name.size()));
        sheet.writeText(row, 1, g.conta);
        widths.see(1, static_cast<int>(g.conta.size()));
        sheet.writeText(row, 2, g.fornecedor);
        widths.see(2, static_cast<int>(g.fornecedor.size()));
        // A group without a due date leaves the cell blank.
        if (g.vencimento)
            writeDate(sheet, row, 3, *g.vencimento, f, widths);
        sheet.writeNumber(row, 4, g.rows, grand ? f.boldCount : f.count);
        for (int t = 0; t < payables::kTotalCount; ++t) {
            const double value = g.totals[static_cast<size_t>(t)];
            // This one total is a quantity, shown without decimals; the others are amounts.
            const bool isCount = t == payables::kQuantidade;
            sheet.writeNumber(row, 5 + t, value,
                              isCount ? (grand ? f.boldCount : f.count) : (grand ? f.boldAmount : f.amount));
            widths.see(5 + t, shownLength(value, isCount ? 0 : 2));
        }
        ++row;
    }
    sheet.freezeRows(1);
    // row already points past the last group: with three groups it is 4, and the filter covers
    // rows 0 to 3.
    sheet.autoFilter(0, 0, row - 1, static_cast<int>(header.size()) - 1);
    widths.apply(sheet);
}

// The choices as the report window captions them.
QString periodoText(payables::Periodo p)
{
    // Indexed by the enumerator's value, unchecked, so the names must stay in the order of the
    // enumeration. The same goes for the three functions that follow.
    static const char* const names[] = {"Baixa", "Emissão", "Vencimento"};
    return QString::fromUtf8(names[static_cast<int>(p)]);
}
QString situacaoText(payables::Situacao s)
{
    static const char* const names[] = {"Pendentes", "Liquidados", "Todos"};
    return QString::fromUtf8(names[static_cast<int>(s)]);
}
QString quebraText(payables::Quebra q)
{
    static const char* const names[] = {"Fornecedor", "Data", "Conta e Fornecedor"};
    return QString::fromUtf8(names[static_cast<int>(q)]);
}
QString aprovacaoText(payables::Aprovacao a)
{
    static const char* const names[] = {"Aprovados", "Aprovações Pendentes", "Ambos"};
    return QString::fromUtf8(names[static_cast<int>(a)]);
}
QString pagForText(payables::PagFor p)
{
    static const char* const names[] = {"Todos", "Enviados", "Não Enviados"};
    return QString::fromUtf8(names[static_cast<int>(p)]);
}
QString origensText(const std::array<bool, payables::kOrigemCount>& origens)
{
    static const char* const names[payables::kOrigemCount] = {"Adiantamento", "Contrato",     "Conversão", "Folha Pagto",
                                                              "Nota Entrada", "Outras", "Previsões"};
    // Names keep the array's order whatever the user's: flags 1 and 5 give "Contrato, Outras".
    // With no flag set the text is empty.
    QStringList chosen;
    for (int i = 0; i < payables::kOrigemCount; ++i) {
        if (origens[static_cast<size_t>(i)])
            chosen << QString::fromUtf8(names[i]);
    }
    return chosen.join(QStringLiteral(", "));
}

// A two-column list of names and values. text, date and number each fill the row at row_ and move
// on by one, so the order of the calls is the order on the sheet; finish comes last, when the
// widths are known.
class ParameterSheet {
public:
    ParameterSheet(xlsx::Sheet& sheet, const Formats& f) : sheet_(sheet), f_(f), widths_(2)
    {
        sheet_.writeText(0, 0, QStringLiteral("Parâmetro"), f_.bold);
        sheet_.writeText(0, 1, QStringLiteral("Valor"), f_.bold);
        // A floor for both columns: with the margin added they are at least 12 wide.
        widths_.see(0, 10);
        widths_.see(1, 10);
    }
    void text(const QString& name, const QString& value)
    {
        label(name);
        sheet_.writeText(row_, 1, value);
        widths_.see(1, static_cast<int>(value.size()));
        ++row_;
    }
    void date(const QString& name, std::optional<double> days)
    {
        label(name);
        // Without a date the name still stands with a blank value, which shows that the parameter
        // was left open.
        if (days)
            writeDate(sheet_, row_, 1, *days, f_, widths_);
        ++row_;
    }
    void number(const QString& name, double value, xlsx::CellFormat* format, int decimals)
    {
        label(name);
        sheet_.writeNumber(row_, 1, value, format);
        widths_.see(1, shownLength(value, decimals));
        ++row_;
    }
    void finish()
    {
        sheet_.freezeRows(1);
        widths_.apply(sheet_);
    }

private:
    void label(const QString& name)
    {
        sheet_.writeText(row_, 0, name);
        widths_.see(0, static_cast<int>(name.size()));
    }

    // The sheet and the formats are borrowed and must outlive this object.
    xlsx::Sheet& sheet_;
    const Formats& f_;
    FittedWidths widths_;
    // The next free row; row 0 holds the header.
    int row_ = 1;
};

std::optional<double> daysOf(const std::optional<QDate>& date)
{
    // An absent date stays absent, so it is not mistaken for day 0.
    return date ? std::optional<double>(db::toDays(*date)) : std::nullopt;
}

void writeParameters(const RunRecord& run, int rowCount, const GroupTotals& grand, xlsx::Sheet& sheet,
                     const Formats& f)
{
    const payables::PayablesFilter& filter = run.filter;
    const payables::ReportHeader& header = run.result.header;
    ParameterSheet p(sheet, f);
    p.text(QStringLiteral("Relatório"), header.titulo);
    p.text(QStringLiteral("Banco de dados"), QDir::toNativeSeparators(run.database));
    p.date(QStringLiteral("Executado em"), db::toDays(run.startedAt));
    p.date(QStringLiteral("Data inicial"), daysOf(filter.dataInicial));
    p.date(QStringLiteral("Data final"), daysOf(filter.dataFinal));
    p.text(QStringLiteral("Período relativo a"), periodoText(filter.periodo));
    // Taken from the result, not the filter, where it may be absent. The next row tells which case
    // it was.
    p.date(QStringLiteral("Data base"), run.result.dataBase);
    p.text(QStringLiteral("Data base informada"), filter.dataBase ? QStringLiteral("Sim")
                                                                  : QStringLiteral("Não (data do servidor)"));
    p.text(QStringLiteral("Empresas"), header.empresas);
    p.text(QStringLiteral("Empresa local"), header.empresaLocal);
    p.text(QStringLiteral("CNPJ da matriz"), filter.matriz);
    p.text(QStringLiteral("Fornecedor"), filter.fornecedor);
    p.text(QStringLiteral("Banco"), header.banco);
    p.text(QStringLiteral("Espécie"), filter.especie);
    p.text(QStringLiteral("Índice"), header.indice);
    p.text(QStringLiteral("PagFor"), pagForText(filter.pagFor));
    p.text(QStringLiteral("Origens"), origensText(filter.origens));
    p.text(QStringLiteral("Títulos"), situacaoText(filter.situacao));
    p.text(QStringLiteral("Totaliza por"), quebraText(filter.quebra));
    p.text(QStringLiteral("Situação aprovação"), aprovacaoText(filter.aprovacao));
    p.text(QStringLiteral("Imprime observações"), filter.imprimeObservacoes ? QStringLiteral("Sim")
                                                                            : QStringLiteral("Não"));
    p.number(QStringLiteral("Linhas"), rowCount, f.count, 0);
    for (int t = 0; t < payables::kTotalCount; ++t) {
        // The same position test as in writeTotals, so a total looks the same on both sheets.
        const bool isCount = t == payables::kQuantidade;
        p.number(QStringLiteral("Total Geral: %1").arg(QString::fromUtf8(payables::totalColumns()[size_t(t)].caption)),
                 grand.totals[static_cast<size_t>(t)], isCount ? f.count : f.amount, isCount ? 0 : 2);
    }
    p.finish();
}

} // namespace

void writeReportWorkbook(db::Query& rows, const RunRecord& run, std::unique_ptr<files::OutputFile> output)
{
    // Rows go to disk as they are written: a large report does not have to
    // fit in memory cell by cell.
    xlsx::Workbook book(std::move(output), xlsx::Workbook::Options{.constantMemory = true});
    // Made after the workbook and so destroyed before it, as its pointers require.
    const Formats formats(book);
    writeRows(rows, book, formats);
    // From the rows held, once they have all been written.
    const std::vector<GroupTotals> totals = payables::computeTotals(rows, run.filter.quebra);
    writeTotals(totals, book.addSheet(QStringLiteral("Totais")), formats);
    // The last group is taken as the grand total, so the list must end with it and may not be
    // empty. The row count is read here, after writeRows has gone through the whole query.
    writeParameters(run, rows.recordCount(), totals.back(), book.addSheet(QStringLiteral("Parâmetros")), formats);
    // An exception in any step above skips this call, and the workbook is left uncommitted.
    book.commit();
}

} // namespace velta_report
