#include "Workbook.h"

#include "PackageSplice.h"
#include "StreamedSheetData.h"
#include "platform/files/OutputFile.h"

#include <xlsxwriter.h>

#include <QDir>
#include <QFile>

#include <cerrno>
#include <string_view>
#include <system_error>

namespace xlsx {

namespace {

// The writer's own texts are English; a file it could not write says why
// through errno.
QString reason(lxw_error error)
{
    switch (error) {
    case LXW_ERROR_MEMORY_MALLOC_FAILED: return QStringLiteral("memória insuficiente");
    case LXW_ERROR_CREATING_XLSX_FILE:
    case LXW_ERROR_CREATING_TMPFILE:
    case LXW_ERROR_READING_TMPFILE:
    case LXW_ERROR_ZIP_FILE_OPERATION:
    case LXW_ERROR_ZIP_FILE_ADD:
    case LXW_ERROR_ZIP_CLOSE:
        return errno != 0 ? files::reasonOf(errno) : QStringLiteral("erro de gravação do arquivo compactado");
    case LXW_ERROR_WORKSHEET_INDEX_OUT_OF_RANGE: return QStringLiteral("linha ou coluna além do limite da planilha");
    case LXW_ERROR_MAX_STRING_LENGTH_EXCEEDED: return QStringLiteral("texto maior que o limite de uma célula");
    case LXW_ERROR_SHEETNAME_ALREADY_USED: return QStringLiteral("nome de planilha repetido");
    default: return QStringLiteral("erro %1 da biblioteca de planilhas").arg(static_cast<int>(error));
    }
}

QString cannotWrite(const QString& fileName, const QString& why)
{
    return QStringLiteral("Não foi possível gravar o arquivo %1: %2").arg(QDir::toNativeSeparators(fileName), why);
}

// The streamed rows' deflate level. On a report's rows level 2 costs about
// what level 1 does (a third of level 6's time) and makes a file a tenth
// smaller than level 1; against level 6 the file grows by about a quarter.
constexpr int kStreamedLevel = 2;

int styleOf(CellFormat* format)
{
    return format ? lxw_format_get_xf_index(format) : 0;
}

} // namespace

Sheet::Sheet(lxw_worksheet* sheet, const QString& fileName, std::unique_ptr<StreamedSheetData> rows)
    : sheet_(sheet), fileName_(fileName), rows_(std::move(rows))
{
}

Sheet::~Sheet() = default;

template <class Write>
void Sheet::writeStreamed(int row, int column, const Write& write)
{
    try {
        check(write(*rows_), row, column);
    } catch (const std::system_error& e) {
        throw Error(cannotWrite(fileName_, files::reasonOf(e.code().value())));
    }
}

void Sheet::check(int error, int row, int column) const
{
    if (error != LXW_NO_ERROR)
        throw Error(cannotWrite(fileName_, QStringLiteral("célula %1,%2: %3")
                                               .arg(row + 1)
                                               .arg(column + 1)
                                               .arg(reason(static_cast<lxw_error>(error)))));
}

void Sheet::writeText(int row, int column, const QString& text, CellFormat* format)
{
    writeUtf8Text(row, column, text.toUtf8().constData(), format);
}

void Sheet::writeUtf8Text(int row, int column, const char* utf8, CellFormat* format)
{
    if (*utf8 == '\0')
        return; // an empty text cell reads back as an empty string, not as empty
    if (rows_) {
        writeStreamed(row, column, [&](StreamedSheetData& rows) {
            return rows.text(row, column, std::string_view(utf8), styleOf(format));
        });
        return;
    }
    check(worksheet_write_string(sheet_, static_cast<lxw_row_t>(row), static_cast<lxw_col_t>(column), utf8, format),
          row, column);
}

void Sheet::writeNumber(int row, int column, double value, CellFormat* format)
{
    if (rows_) {
        writeStreamed(row, column,
                      [&](StreamedSheetData& rows) { return rows.number(row, column, value, styleOf(format)); });
        return;
    }
    check(worksheet_write_number(sheet_, static_cast<lxw_row_t>(row), static_cast<lxw_col_t>(column), value, format),
          row, column);
}

void Sheet::setColumnWidth(int column, double width)
{
    check(worksheet_set_column(sheet_, static_cast<lxw_col_t>(column), static_cast<lxw_col_t>(column), width, nullptr),
          0, column);
}

void Sheet::freezeRows(int rows)
{
    worksheet_freeze_panes(sheet_, static_cast<lxw_row_t>(rows), 0);
}

void Sheet::autoFilter(int firstRow, int firstColumn, int lastRow, int lastColumn)
{
    if (rows_) // the filter counts in the sheet's dimension, as the library counts it
        check(rows_->extendDimension(lastRow, lastColumn), firstRow, firstColumn);
    check(worksheet_autofilter(sheet_, static_cast<lxw_row_t>(firstRow), static_cast<lxw_col_t>(firstColumn),
                               static_cast<lxw_row_t>(lastRow), static_cast<lxw_col_t>(lastColumn)),
          firstRow, firstColumn);
}

Workbook::Workbook(const QString& fileName, Options options)
    : Workbook(std::make_unique<files::OutputFile>(fileName), options)
{
}

Workbook::Workbook(std::unique_ptr<files::OutputFile> output, Options options)
    : output_(std::move(output)), fileName_(output_->displayName())
{
    lxw_workbook_options lxwOptions{};
    lxwOptions.constant_memory = options.constantMemory ? LXW_TRUE : LXW_FALSE;
    book_ = workbook_new_opt(QFile::encodeName(output_->temporaryPath()).constData(), &lxwOptions);
    if (!book_)
        throw Error(cannotWrite(fileName_, QStringLiteral("memória insuficiente")));
}

Workbook::~Workbook()
{
    discard();
}

void Workbook::discard() noexcept
{
    if (book_) {
        lxw_workbook_free(book_);
        book_ = nullptr;
    }
    output_.reset(); // removes the temporary file
}

Sheet& Workbook::addSheet(const QString& name)
{
    return addSheet(name, nullptr);
}

Sheet& Workbook::addStreamedSheet(const QString& name)
{
    try {
        return addSheet(name, std::make_unique<StreamedSheetData>(kStreamedLevel));
    } catch (const std::system_error& e) {
        throw Error(cannotWrite(fileName_, files::reasonOf(e.code().value())));
    }
}

Sheet& Workbook::addSheet(const QString& name, std::unique_ptr<StreamedSheetData> rows)
{
    if (!book_)
        throw Error(cannotWrite(fileName_, QStringLiteral("a pasta de trabalho já foi fechada")));
    lxw_worksheet* sheet = workbook_add_worksheet(book_, name.toUtf8().constData());
    if (!sheet)
        throw Error(cannotWrite(fileName_, QStringLiteral("nome de planilha inválido: %1").arg(name)));
    sheets_.push_back(std::unique_ptr<Sheet>(new Sheet(sheet, fileName_, std::move(rows))));
    return *sheets_.back();
}

CellFormat* Workbook::numberFormat(const QString& code, bool bold)
{
    lxw_format* format = workbook_add_format(book_);
    format_set_num_format(format, code.toUtf8().constData());
    if (bold)
        format_set_bold(format);
    return format;
}

CellFormat* Workbook::boldFormat()
{
    if (!bold_) {
        bold_ = workbook_add_format(book_);
        format_set_bold(bold_);
    }
    return bold_;
}

void Workbook::commit()
{
    if (!book_ || !output_)
        throw Error(cannotWrite(fileName_, QStringLiteral("a pasta de trabalho já foi fechada")));
    std::vector<SplicedSheet> spliced;
    try {
        for (size_t i = 0; i < sheets_.size(); ++i) {
            StreamedSheetData* rows = sheets_[i]->rows_.get();
            // Without cells, the library's sheet is already the whole sheet.
            if (rows && rows->hasCells()) {
                rows->finish();
                // The library names a workbook's sheets by their order.
                spliced.push_back({"xl/worksheets/sheet" + std::to_string(i + 1) + ".xml", rows});
            }
        }
    } catch (const std::system_error& e) {
        discard();
        throw Error(cannotWrite(fileName_, files::reasonOf(e.code().value())));
    }
    // workbook_close frees the workbook whatever its result.
    errno = 0;
    const lxw_error closed = workbook_close(book_);
    book_ = nullptr;
    if (closed != LXW_NO_ERROR) {
        const QString why = reason(closed);
        discard();
        throw Error(cannotWrite(fileName_, why));
    }
    if (!spliced.empty()) {
        QString why;
        try {
            spliceSheets(output_->temporaryPath(), spliced, kStreamedLevel);
        } catch (const std::system_error& e) {
            why = files::reasonOf(e.code().value());
        } catch (const PackageError& e) {
            why = e.reason();
        }
        if (!why.isNull()) {
            discard();
            throw Error(cannotWrite(fileName_, why));
        }
    }
    output_->commit();
    output_.reset();
}

} // namespace xlsx
