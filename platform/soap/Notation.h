#pragma once

// A compact text form for contract tables: a member list is
// "name:type, name:type, ..." and a type is an XML Schema simple type name
// (string, boolean, short, int, long, unsignedByte, decimal, dateTime,
// base64Binary) or else the name of a registered class. Malformed text
// throws std::invalid_argument naming it.

#include "Contract.h"

#include <string_view>
#include <utility>
#include <vector>

namespace soap {

TypeRef parseType(std::string_view text);
std::vector<std::pair<std::string, TypeRef>> parseMembers(std::string_view text);

// The XML Schema name of a simple kind, the class name of a class.
std::string typeName(const TypeRef& type);

} // namespace soap
