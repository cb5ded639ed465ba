#include "Workbook.h"

#include <xlsxwriter.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace xlsx {

namespace {

QString reason(lxw_error error)
{
    return QString::fromUtf8(lxw_strerror(error));
}

QString cannotWrite(const QString& fileName, const QString& why)
{
    return QStringLiteral("Não foi possível gravar o arquivo %1: %2").arg(QDir::toNativeSeparators(fileName), why);
}

} // namespace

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
    if (text.isEmpty())
        return; // an empty text cell reads back as an empty string, not as empty
    check(worksheet_write_string(sheet_, static_cast<lxw_row_t>(row), static_cast<lxw_col_t>(column),
                                 text.toUtf8().constData(), format),
          row, column);
}

void Sheet::writeNumber(int row, int column, double value, CellFormat* format)
{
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
    check(worksheet_autofilter(sheet_, static_cast<lxw_row_t>(firstRow), static_cast<lxw_col_t>(firstColumn),
                               static_cast<lxw_row_t>(lastRow), static_cast<lxw_col_t>(lastColumn)),
          firstRow, firstColumn);
}

Workbook::Workbook(const QString& fileName, Options options) : fileName_(fileName)
{
    if (fileName.isEmpty())
        throw Error(QStringLiteral("Arquivo não informado"));
    const QFileInfo target(fileName);
    // Same folder as the target, so that the final rename is one step on one
    // file system.
    QTemporaryFile reserve(target.absoluteDir().filePath(QLatin1Char('.') + target.fileName() +
                                                         QStringLiteral(".XXXXXX")));
    reserve.setAutoRemove(false);
    if (!reserve.open())
        throw Error(cannotWrite(fileName, reserve.errorString()));
    temporaryName_ = reserve.fileName();
    reserve.close();

    lxw_workbook_options lxwOptions{};
    lxwOptions.constant_memory = options.constantMemory ? LXW_TRUE : LXW_FALSE;
    book_ = workbook_new_opt(QFile::encodeName(temporaryName_).constData(), &lxwOptions);
    if (!book_) {
        QFile::remove(temporaryName_);
        throw Error(cannotWrite(fileName, QStringLiteral("memória insuficiente")));
    }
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
    if (!temporaryName_.isEmpty()) {
        QFile::remove(temporaryName_);
        temporaryName_.clear();
    }
}

Sheet& Workbook::addSheet(const QString& name)
{
    if (!book_)
        throw Error(cannotWrite(fileName_, QStringLiteral("a pasta de trabalho já foi fechada")));
    lxw_worksheet* sheet = workbook_add_worksheet(book_, name.toUtf8().constData());
    if (!sheet)
        throw Error(cannotWrite(fileName_, QStringLiteral("nome de planilha inválido: %1").arg(name)));
    sheets_.push_back(std::unique_ptr<Sheet>(new Sheet(sheet, fileName_)));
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
    if (!book_)
        throw Error(cannotWrite(fileName_, QStringLiteral("a pasta de trabalho já foi fechada")));
    // workbook_close frees the workbook whatever its result.
    const lxw_error closed = workbook_close(book_);
    book_ = nullptr;
    if (closed != LXW_NO_ERROR) {
        discard();
        throw Error(cannotWrite(fileName_, reason(closed)));
    }
    const QFileInfo target(fileName_);
    const QFileDevice::Permissions permissions =
        target.exists() ? QFile::permissions(fileName_)
                        : QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                              QFileDevice::ReadOther;
    QFile::setPermissions(temporaryName_, permissions);
    // rename() replaces the old file in one step, and refuses a folder.
    if (std::rename(QFile::encodeName(temporaryName_).constData(), QFile::encodeName(fileName_).constData()) != 0) {
        const QString why = QString::fromLocal8Bit(std::strerror(errno));
        discard();
        throw Error(cannotWrite(fileName_, why));
    }
    temporaryName_.clear();
}

} // namespace xlsx
