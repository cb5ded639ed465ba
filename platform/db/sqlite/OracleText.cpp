#include "OracleText.h"

#include "../Error.h"

#include <algorithm>
#include <vector>

namespace db::sqlite::text {

namespace {

// The longest VARCHAR2 a SQL expression yields on the server; a padding
// beyond it is cut there, as the server does, instead of asking for gigabytes.
constexpr long long kMaxTextLength = 4000;

std::u32string padding(long long count, const std::u32string& pad)
{
    std::u32string result;
    if (pad.empty() || count <= 0)
        return result;
    result.reserve(static_cast<std::size_t>(count));
    while (static_cast<long long>(result.size()) < count)
        result += pad;
    result.resize(static_cast<std::size_t>(count));
    return result;
}

// One element of a LIKE pattern.
struct PatternItem {
    enum Kind { Literal, AnyOne, AnyRun } kind;
    char32_t c = 0;
};

std::vector<PatternItem> compilePattern(const std::u32string& pattern, std::optional<char32_t> escape)
{
    std::vector<PatternItem> items;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        const char32_t c = pattern[i];
        if (escape && c == *escape) {
            if (i + 1 >= pattern.size()
                || (pattern[i + 1] != U'%' && pattern[i + 1] != U'_' && pattern[i + 1] != *escape))
                throw db::Error::oracle(1424, QStringLiteral("caractere ausente ou ilegal após o caractere de escape"));
            items.push_back({PatternItem::Literal, pattern[++i]});
        } else if (c == U'%') {
            items.push_back({PatternItem::AnyRun, 0});
        } else if (c == U'_') {
            items.push_back({PatternItem::AnyOne, 0});
        } else {
            items.push_back({PatternItem::Literal, c});
        }
    }
    return items;
}

} // namespace

std::u32string substr(const std::u32string& s, long long position, std::optional<long long> length)
{
    const long long size = static_cast<long long>(s.size());
    if (length && *length < 1)
        return {};
    long long start;   // 0-based
    if (position > 0)
        start = position - 1;
    else if (position == 0)
        start = 0;
    else if (-position > size)
        return {};
    else
        start = size + position;
    if (start >= size)
        return {};
    const long long count = length ? std::min(*length, size - start) : size - start;
    return s.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(count));
}

long long instr(const std::u32string& s, const std::u32string& sub, long long position, long long occurrence)
{
    if (occurrence < 1)
        throw db::Error::oracle(1428, QStringLiteral("argumento '%1' está fora do intervalo").arg(occurrence));
    const long long size = static_cast<long long>(s.size());
    const long long subSize = static_cast<long long>(sub.size());
    if (position == 0 || sub.empty() || subSize > size)
        return 0;
    long long found = 0;
    if (position > 0) {
        for (long long at = position - 1; at + subSize <= size; ++at) {
            if (s.compare(static_cast<std::size_t>(at), static_cast<std::size_t>(subSize), sub) == 0 && ++found == occurrence)
                return at + 1;
        }
    } else {
        // Backwards from the character `-position` counted from the end,
        // where a match may start.
        for (long long at = std::min(size + position, size - subSize); at >= 0; --at) {
            if (s.compare(static_cast<std::size_t>(at), static_cast<std::size_t>(subSize), sub) == 0 && ++found == occurrence)
                return at + 1;
        }
    }
    return 0;
}

std::u32string lpad(const std::u32string& s, long long length, const std::u32string& pad)
{
    length = std::min(length, kMaxTextLength);
    if (length < 1)
        return {};
    if (static_cast<long long>(s.size()) >= length)
        return s.substr(0, static_cast<std::size_t>(length));
    return padding(length - static_cast<long long>(s.size()), pad) + s;
}

std::u32string rpad(const std::u32string& s, long long length, const std::u32string& pad)
{
    length = std::min(length, kMaxTextLength);
    if (length < 1)
        return {};
    if (static_cast<long long>(s.size()) >= length)
        return s.substr(0, static_cast<std::size_t>(length));
    return s + padding(length - static_cast<long long>(s.size()), pad);
}

std::u32string ltrim(const std::u32string& s, const std::u32string& set)
{
    const auto first = s.find_first_not_of(set);
    return first == std::u32string::npos ? std::u32string() : s.substr(first);
}

std::u32string rtrim(const std::u32string& s, const std::u32string& set)
{
    const auto last = s.find_last_not_of(set);
    return last == std::u32string::npos ? std::u32string() : s.substr(0, last + 1);
}

std::u32string replace(const std::u32string& s, const std::u32string& from, const std::u32string& to)
{
    if (from.empty())
        return s;
    std::u32string result;
    std::size_t at = 0;
    for (std::size_t hit; (hit = s.find(from, at)) != std::u32string::npos; at = hit + from.size()) {
        result.append(s, at, hit - at);
        result += to;
    }
    result.append(s, at, std::u32string::npos);
    return result;
}

bool like(const std::u32string& s, const std::u32string& pattern, std::optional<char32_t> escape)
{
    const std::vector<PatternItem> items = compilePattern(pattern, escape);
    // Greedy matching with one back-track point: the last '%' seen. Linear in
    // practice, never exponential.
    std::size_t si = 0, pi = 0;
    std::size_t starPattern = std::u32string::npos, starText = 0;
    while (si < s.size()) {
        if (pi < items.size() && items[pi].kind == PatternItem::AnyRun) {
            starPattern = pi++;
            starText = si;
        } else if (pi < items.size()
                   && (items[pi].kind == PatternItem::AnyOne || items[pi].c == s[si])) {
            ++pi;
            ++si;
        } else if (starPattern != std::u32string::npos) {
            pi = starPattern + 1;
            si = ++starText;
        } else {
            return false;
        }
    }
    while (pi < items.size() && items[pi].kind == PatternItem::AnyRun)
        ++pi;
    return pi == items.size();
}

} // namespace db::sqlite::text
