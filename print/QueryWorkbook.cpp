#include "QueryWorkbook.h"

#include "platform/db/DateTime.h"
#include "platform/db/Query.h"
#include "platform/text/Masks.h"
#include "platform/text/TextConversions.h"
#include "platform/xlsx/Workbook.h"

#include <QDate>
#include <QDateTime>

#include <vector>

namespace print {

namespace {

constexpr auto kDateFormat = "dd/mm/yyyy";
constexpr double kDefaultColumnWidth = 8.43; // the spreadsheet's own default

// The display masks of a query's columns, each parsed once (and again only
// when a column's mask changes), for writing row after row.
class ColumnMasks {
public:
    explicit ColumnMasks(int columns) : masks_(static_cast<size_t>(columns)) {}

    QString displayText(int column, const db::Field& field)
    {
        ui::DisplayMask& mask = masks_[static_cast<size_t>(column)];
        if (mask.text() != field.displayFormat())
            mask = ui::DisplayMask(field.displayFormat());
        return mask.format(db::toQVariant(field.value()));
    }

private:
    std::vector<ui::DisplayMask> masks_;
};

// Values the access layer keeps as currency or as integers of another size
// than 32 bits are not plain numbers to the typed export.
bool isOtherNumber(db::VarType type)
{
    switch (type) {
    case db::VarType::Currency:
    case db::VarType::Int16:
    case db::VarType::UInt8:
    case db::VarType::Int64:
        return true;
    default:
        return false;
    }
}

// `text` makes the text only when it is written: for a field's display text
// that costs a conversion through the local time zone, and most dates are
// date cells.
template <class Text>
void writeDateOrText(xlsx::Sheet& sheet, int row, int column, double days, const Text& text,
                     xlsx::CellFormat* dateFormat)
{
    if (days >= xlsx::kFirstFaithfulDateSerial)
        sheet.writeNumber(row, column, days, dateFormat);
    else
        sheet.writeText(row, column, text());
}

void writeTypedCell(xlsx::Sheet& sheet, int row, int column, const db::Field& field, xlsx::CellFormat* dateFormat,
                    ColumnMasks& masks)
{
    const db::Variant& value = field.value();
    if (value.isEmptyOrNull())
        return;
    const bool otherNumber = isOtherNumber(value.type());
    switch (field.kind()) {
    case db::FieldKind::Float:
        if (!otherNumber) {
            sheet.writeNumber(row, column, field.asFloat());
            return;
        }
        break;
    case db::FieldKind::Integer:
        if (!otherNumber) {
            sheet.writeNumber(row, column, field.asInteger());
            return;
        }
        break;
    case db::FieldKind::DateTime:
        writeDateOrText(sheet, row, column, field.asDateTime(), [&] { return masks.displayText(column, field); },
                        dateFormat);
        return;
    default:
        break;
    }
    sheet.writeText(row, column, masks.displayText(column, field));
}

} // namespace

bool writeTypedRows(db::Query& query, xlsx::Workbook& book, xlsx::Sheet& sheet, const RecordsWritten& written)
{
    xlsx::CellFormat* dateFormat = book.numberFormat(QString::fromLatin1(kDateFormat));
    query.first();
    const int fields = query.fieldCount();
    for (int c = 0; c < fields; ++c)
        sheet.writeText(0, c, query.field(c).displayLabel());
    ColumnMasks masks(fields);
    int row = 0;
    for (; !query.eof(); query.next()) {
        ++row;
        for (int c = 0; c < fields; ++c)
            writeTypedCell(sheet, row, c, query.field(c), dateFormat, masks);
        if (written && !written(row))
            return false;
    }
    return true;
}

void writeGuessedRows(db::Query& query, int columns, xlsx::Workbook& book, xlsx::Sheet& sheet)
{
    xlsx::CellFormat* dateFormat = book.numberFormat(QString::fromLatin1(kDateFormat));
    std::vector<double> widths(static_cast<size_t>(columns), kDefaultColumnWidth);
    const auto growTo = [&](int column, qsizetype length, int slack) {
        double& width = widths[static_cast<size_t>(column)];
        if (width < static_cast<double>(length))
            width = static_cast<double>(length + slack);
    };

    query.first();
    int record = 1;
    for (; !query.eof(); query.next(), ++record) {
        for (int i = 0; i < columns; ++i) {
            const db::Field& field = query.field(i);
            if (record == 1) {
                growTo(i, field.displayLabel().size(), 3);
                sheet.writeText(0, i, field.displayLabel());
            }
            // The field's plain text, as the platform writes a value without a mask.
            const QString text = ui::plainText(db::toQVariant(field.value()));
            if (!field.isNull())
                growTo(i, text.size(), 10);
            if (const std::optional<double> number = ui::textToFloat(text)) {
                sheet.writeNumber(record, i, *number);
            } else if (const std::optional<QDate> date = ui::textToDate(text)) {
                writeDateOrText(sheet, record, i, db::toDays(*date), [&] { return text; }, dateFormat);
            } else {
                sheet.writeText(record, i, text);
            }
        }
    }
    for (int i = 0; i < columns; ++i) {
        if (widths[static_cast<size_t>(i)] != kDefaultColumnWidth)
            sheet.setColumnWidth(i, widths[static_cast<size_t>(i)]);
    }
}

} // namespace print
