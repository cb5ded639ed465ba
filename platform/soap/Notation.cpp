#include "Notation.h"

#include <array>
#include <cctype>
#include <stdexcept>

namespace soap {

namespace {

struct SimpleName {
    std::string_view xsd;
    Kind kind;
};

constexpr std::array<SimpleName, 9> kSimpleNames{{
    {"string", Kind::Text},
    {"boolean", Kind::Boolean},
    {"short", Kind::Int16},
    {"int", Kind::Int32},
    {"long", Kind::Int64},
    {"unsignedByte", Kind::UInt8},
    {"decimal", Kind::Decimal},
    {"dateTime", Kind::DateTime},
    {"base64Binary", Kind::Binary},
}};

std::string_view trimmed(std::string_view s)
{
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front())))
        s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back())))
        s.remove_suffix(1);
    return s;
}

bool isIdentifier(std::string_view s)
{
    if (s.empty() || std::isdigit(static_cast<unsigned char>(s.front())))
        return false;
    for (char c : s)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_')
            return false;
    return true;
}

[[noreturn]] void malformed(std::string_view what, std::string_view text)
{
    throw std::invalid_argument(std::string(what) + ": \"" + std::string(text) + "\"");
}

} // namespace

TypeRef parseType(std::string_view text)
{
    const std::string_view name = trimmed(text);
    if (!isIdentifier(name))
        malformed("not a type name", text);
    for (const SimpleName& s : kSimpleNames)
        if (s.xsd == name)
            return TypeRef::of(s.kind);
    return TypeRef::ofClass(std::string(name));
}

std::vector<std::pair<std::string, TypeRef>> parseMembers(std::string_view text)
{
    std::vector<std::pair<std::string, TypeRef>> members;
    if (trimmed(text).empty())
        return members;
    while (true) {
        const auto comma = text.find(',');
        const std::string_view item = text.substr(0, comma);
        const auto colon = item.find(':');
        if (colon == std::string_view::npos)
            malformed("member without a type", item);
        const std::string_view name = trimmed(item.substr(0, colon));
        if (!isIdentifier(name))
            malformed("not a member name", item);
        members.emplace_back(std::string(name), parseType(item.substr(colon + 1)));
        if (comma == std::string_view::npos)
            return members;
        text.remove_prefix(comma + 1);
    }
}

std::string typeName(const TypeRef& type)
{
    if (type.kind == Kind::Class)
        return type.className;
    for (const SimpleName& s : kSimpleNames)
        if (s.kind == type.kind)
            return std::string(s.xsd);
    return {};
}

} // namespace soap
