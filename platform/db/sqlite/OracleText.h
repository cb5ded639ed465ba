#pragma once

#include <optional>
#include <string>

namespace db::sqlite {

// Oracle's character functions, counting characters (code points), not
// bytes. An empty result stands for NULL, as '' does in Oracle; the callers
// turn it into NULL. Failures throw db::Error with Oracle's code and text.
namespace text {

// SUBSTR: position 0 reads as 1, a negative position counts from the end,
// a length below 1 gives nothing.
std::u32string substr(const std::u32string& s, long long position, std::optional<long long> length);

// INSTR: 1-based index of the `occurrence`-th match found from `position`
// (negative: searching backwards from that place counted from the end);
// 0 when there is none. An occurrence below 1 is ORA-01428.
long long instr(const std::u32string& s, const std::u32string& sub, long long position, long long occurrence);

// LPAD / RPAD to `length` characters, cutting a longer text.
std::u32string lpad(const std::u32string& s, long long length, const std::u32string& pad);
std::u32string rpad(const std::u32string& s, long long length, const std::u32string& pad);

// LTRIM / RTRIM: drop the characters of `set` from one end.
std::u32string ltrim(const std::u32string& s, const std::u32string& set);
std::u32string rtrim(const std::u32string& s, const std::u32string& set);

// REPLACE: every `from` by `to` (an empty `from` leaves the text).
std::u32string replace(const std::u32string& s, const std::u32string& from, const std::u32string& to);

// LIKE, case-sensitive: '%' any run, '_' one character, `escape` makes the
// next '%', '_' or itself literal (ORA-01424 after anything else).
bool like(const std::u32string& s, const std::u32string& pattern, std::optional<char32_t> escape);

} // namespace text
} // namespace db::sqlite
