/*
 * Turns cells into sheet XML as they arrive and passes it to a DeflatedFile in large pieces, so
 * memory does not grow with the number of rows. Cells must come by ascending row, and by ascending
 * column within a row, since what is written cannot be revisited. startCell() checks that order,
 * opens rows and begins the cell's element; number() and text() complete it. The bounds gathered
 * on the way become the sheet's dimension, and finish() must come before the deflated bytes are
 * used.
 */
#include "StreamedSheetData.h"

#include "CellXml.h"
#include "SheetSeries.h"

#include <xlsxwriter.h>

#include <algorithm>
#include <charconv>

namespace xlsx {

namespace {

constexpr size_t kFlushBytes = 256 * 1024;
constexpr int kMaxColumns = 16384;
constexpr size_t kMaxTextChars = 32767;

// Counts characters by skipping UTF-8 continuation bytes (10xxxxxx): "é" is two bytes and counts
// as one.
size_t utf8Length(std::string_view text)
{
    return static_cast<size_t>(
        std::count_if(text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

void appendStyle(std::string& xml, int style)
{
    if (style == 0)
        return;
    xml.append(" s=\"");
    char digits[12];
    xml.append(digits, std::to_chars(digits, digits + sizeof digits, style).ptr);
    xml.push_back('"');
}

} // namespace

StreamedSheetData::StreamedSheetData(int level) : deflated_(level)
{
    // Fullness is tested only between rows, so the buffer may pass the flush size by a row's
    // length; the extra room covers that.
    xml_.reserve(kFlushBytes + 64 * 1024);
}

void StreamedSheetData::cover(int row, int column)
{
    // A negative firstRow_ means that nothing is covered yet, so the first cell sets all four
    // bounds.
    if (firstRow_ < 0) {
        firstRow_ = lastRow_ = row;
        firstColumn_ = lastColumn_ = column;
        return;
    }
    firstRow_ = std::min(firstRow_, row);
    lastRow_ = std::max(lastRow_, row);
    firstColumn_ = std::min(firstColumn_, column);
    lastColumn_ = std::max(lastColumn_, column);
}

// A refused cell changes nothing and returns the library's error code. An accepted one leaves its
// start tag open after the reference, as in `<c r="B3"`, for the caller to add attributes.
int StreamedSheetData::startCell(int row, int column)
{
    if (row < 0 || row >= kMaxSheetRows || column < 0 || column >= kMaxColumns || row < row_ ||
        (row == row_ && column <= column_))
        return LXW_ERROR_WORKSHEET_INDEX_OUT_OF_RANGE;
    if (row != row_) {
        if (row_ >= 0)
            xml_.append("</row>");
        flushIfFull();
        xml_.append("<row r=\"");
        char digits[12];
        xml_.append(digits, std::to_chars(digits, digits + sizeof digits, row + 1).ptr);
        xml_.append("\">");
        row_ = row;
    }
    column_ = column;
    hasCells_ = true;
    cover(row, column);
    xml_.append("<c r=\"");
    appendCellReference(xml_, row, column);
    xml_.push_back('"');
    return LXW_NO_ERROR;
}

int StreamedSheetData::number(int row, int column, double value, int style)
{
    if (const int refused = startCell(row, column))
        return refused;
    appendStyle(xml_, style);
    xml_.append("><v>");
    appendNumber(xml_, value);
    xml_.append("</v></c>");
    return LXW_NO_ERROR;
}

int StreamedSheetData::text(int row, int column, std::string_view utf8, int style)
{
    // A text never has more characters than bytes, so the count is made only when the bytes exceed
    // the limit. It comes before startCell(), which would already have written part of the cell.
    if (utf8.size() > kMaxTextChars && utf8Length(utf8) > kMaxTextChars)
        return LXW_ERROR_MAX_STRING_LENGTH_EXCEEDED;
    if (const int refused = startCell(row, column))
        return refused;
    appendStyle(xml_, style);
    xml_.append(" t=\"inlineStr\">");
    appendInlineText(xml_, utf8);
    xml_.append("</c>");
    return LXW_NO_ERROR;
}

int StreamedSheetData::extendDimension(int row, int column)
{
    // Widens the bounds without writing XML. The current row is allowed at any column, but no
    // earlier row.
    if (row < std::max(row_, 0) || row >= kMaxSheetRows || column < 0 || column >= kMaxColumns)
        return LXW_ERROR_WORKSHEET_INDEX_OUT_OF_RANGE;
    cover(row, column);
    return LXW_NO_ERROR;
}

void StreamedSheetData::flushIfFull()
{
    if (xml_.size() >= kFlushBytes) {
        deflated_.write(xml_);
        xml_.clear();
    }
}

void StreamedSheetData::finish()
{
    if (row_ >= 0)
        xml_.append("</row>");
    // Valid rows are all below this value, so later cells and extensions are refused as out of
    // order.
    row_ = kMaxSheetRows; // nothing more
    deflated_.write(xml_);
    xml_.clear();
    deflated_.finish();
}

std::string StreamedSheetData::dimension() const
{
    if (firstRow_ < 0)
        return "A1";
    std::string ref;
    appendCellReference(ref, firstRow_, firstColumn_);
    if (firstRow_ != lastRow_ || firstColumn_ != lastColumn_) {
        ref.push_back(':');
        appendCellReference(ref, lastRow_, lastColumn_);
    }
    return ref;
}

} // namespace xlsx
