#include "CellXml.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace xlsx {

void appendCellReference(std::string& out, int row, int column)
{
    char letters[4];
    int n = 0;
    for (int c = column + 1; c > 0; c = (c - 1) / 26)
        letters[n++] = static_cast<char>('A' + (c - 1) % 26);
    while (n > 0)
        out.push_back(letters[--n]);
    char digits[12];
    const auto end = std::to_chars(digits, digits + sizeof digits, row + 1).ptr;
    out.append(digits, end);
}

namespace {

// "%.16G" by hand: the sixteen significant digits rounded from the exact
// value (as printf rounds them), trailing zeros dropped, and the exponent
// form when the exponent is below -4 or at least 16.
bool appendSixteenDigits(std::string& out, double value)
{
    char buf[40];
    const std::to_chars_result r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific, 15);
    if (r.ec != std::errc())
        return false;
    const std::string_view text(buf, static_cast<size_t>(r.ptr - buf));
    const size_t e = text.find('e');
    if (e == std::string_view::npos)
        return false;
    const bool negative = text.front() == '-';
    // The digits without the point: d.ddddddddddddddd
    char digits[16];
    int count = 0;
    for (size_t i = negative ? 1 : 0; i < e; ++i) {
        if (text[i] != '.')
            digits[count++] = text[i];
    }
    if (count != 16)
        return false;
    int exponent = 0;
    const char* expBegin = text.data() + e + 1;
    if (*expBegin == '+')
        ++expBegin;
    if (std::from_chars(expBegin, text.data() + text.size(), exponent).ec != std::errc())
        return false;
    int significant = 16;
    while (significant > 1 && digits[significant - 1] == '0')
        --significant;
    if (negative)
        out.push_back('-');
    if (exponent < -4 || exponent >= 16) {
        out.push_back(digits[0]);
        if (significant > 1) {
            out.push_back('.');
            out.append(digits + 1, static_cast<size_t>(significant - 1));
        }
        out.push_back('E');
        out.push_back(exponent < 0 ? '-' : '+');
        const int magnitude = std::abs(exponent);
        if (magnitude < 10)
            out.push_back('0');
        char e3[4];
        out.append(e3, std::to_chars(e3, e3 + sizeof e3, magnitude).ptr);
        return true;
    }
    if (exponent < 0) {
        out.append("0.");
        out.append(static_cast<size_t>(-exponent - 1), '0');
        out.append(digits, static_cast<size_t>(significant));
        return true;
    }
    const int whole = exponent + 1;
    out.append(digits, static_cast<size_t>(whole));
    if (significant > whole) {
        out.push_back('.');
        out.append(digits + whole, static_cast<size_t>(significant - whole));
    }
    return true;
}

} // namespace

void appendNumber(std::string& out, double value)
{
    // Whole numbers below 10^15 have all their digits among the sixteen.
    if (value == std::trunc(value) && std::fabs(value) < 1e15 && !(value == 0 && std::signbit(value))) {
        char buf[24];
        out.append(buf, std::to_chars(buf, buf + sizeof buf, static_cast<long long>(value)).ptr);
        return;
    }
    if (std::isfinite(value) && appendSixteenDigits(out, value))
        return;
    char buf[40];
    const int n = std::snprintf(buf, sizeof buf, "%.16G", value);
    out.append(buf, static_cast<size_t>(n));
}

namespace {

bool isEscapedControl(unsigned char c)
{
    return c < 0x20 && c != '\t' && c != '\n';
}

// As C's isspace in the "C" locale.
bool isSpace(char c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

} // namespace

void appendInlineText(std::string& out, std::string_view utf8)
{
    // A control character becomes "_xHHHH_", so the white space that
    // decides xml:space is that of the escaped text.
    const auto escapedSpace = [](char c) { return !isEscapedControl(static_cast<unsigned char>(c)) && isSpace(c); };
    const bool preserve = !utf8.empty() && (escapedSpace(utf8.front()) || escapedSpace(utf8.back()));
    out.append(preserve ? "<is><t xml:space=\"preserve\">" : "<is><t>");
    size_t plain = 0;
    for (size_t i = 0; i < utf8.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(utf8[i]);
        const char* entity = nullptr;
        switch (c) {
        case '&': entity = "&amp;"; break;
        case '<': entity = "&lt;"; break;
        case '>': entity = "&gt;"; break;
        default:
            if (!isEscapedControl(c))
                continue;
        }
        out.append(utf8.data() + plain, i - plain);
        plain = i + 1;
        if (entity) {
            out.append(entity);
        } else {
            static constexpr char hex[] = "0123456789ABCDEF";
            out.append("_x00");
            out.push_back(hex[c >> 4]);
            out.push_back(hex[c & 0xF]);
            out.push_back('_');
        }
    }
    out.append(utf8.data() + plain, utf8.size() - plain);
    out.append("</t></is>");
}

} // namespace xlsx
