#pragma once

#include <string>
#include <string_view>

namespace xlsx {

// The XML of one sheet's cells, written the way the workbook library writes
// a constant-memory sheet, so that a sheet streamed by us reads back exactly
// as one written by the library.

// "A1", "AB12": row and column 0-based.
void appendCellReference(std::string& out, int row, int column);

// A number as the library prints it: printf's "%.16G".
void appendNumber(std::string& out, double value);

// `<is><t>...</t></is>` of an inline text: control characters other than
// tab and line feed as "_xHHHH_", &, < and > as entities, and
// xml:space="preserve" when the text begins or ends with white space.
void appendInlineText(std::string& out, std::string_view utf8);

} // namespace xlsx
