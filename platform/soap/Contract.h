#pragma once

// What a SOAP client contract consists of: service interfaces with their
// operations, and the remotable classes that travel in their messages. Plain
// data; the registries hold it.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace soap {

// The value kinds a parameter, property or result can have. Every
// structured value (data class, array, element) is a Class named by
// TypeRef::className and registered in the type registry.
enum class Kind { Text, Boolean, Int16, Int32, Int64, UInt8, Decimal, DateTime, Binary, Class };

struct TypeRef {
    Kind kind = Kind::Text;
    std::string className; // only for Kind::Class

    static TypeRef of(Kind kind) { return {kind, {}}; }
    static TypeRef ofClass(std::string name) { return {Kind::Class, std::move(name)}; }
    bool operator==(const TypeRef&) const = default;
};

struct Parameter {
    std::string name;
    TypeRef type;
    std::string typeNamespace; // the element's namespace when it carries its type's own
    std::string itemElement;   // element name of each item of an array parameter
    bool operator==(const Parameter&) const = default;
};

struct Operation {
    std::string name;
    // Complete when the whole signature is known; otherwise `parameters`
    // holds only the parameters whose details are registered.
    bool signatureComplete = false;
    std::vector<Parameter> parameters;
    std::optional<TypeRef> result; // none: no result, or not known
    std::string resultElement;     // the element wrapping the result, where one is named
    bool operator==(const Operation&) const = default;
};

enum class Style { Rpc, Document };

struct ServiceInterface {
    std::string unit;
    std::string name;
    std::string targetNamespace;
    std::string soapAction; // template; "%operationName%" stands for the operation
    Style style = Style::Rpc;
    std::string encoding;   // empty when the messages declare none
    std::vector<Operation> operations; // in the interface's order

    const Operation* operation(std::string_view operationName) const;
    // The SOAP action header of one call.
    std::string actionFor(std::string_view operationName) const;
    bool operator==(const ServiceInterface&) const = default;
};

struct Property {
    std::string name;
    TypeRef type;
    std::string itemElement; // element name of each item of an array property
    bool operator==(const Property&) const = default;
};

// A class is registered either as an XML type or as a global element of the
// schema (which may derive from the type of the same XML name).
enum class XmlRole { Type, Element };

struct RemotableClass {
    std::string unit;
    std::string className;
    std::string xmlName;
    std::string xmlNamespace;
    XmlRole role = XmlRole::Type;
    std::string baseClass; // empty: derives from the runtime's remotable root
    // Structures: published properties in order. `propertiesKnown` is false
    // for a class whose members this contract does not describe.
    bool propertiesKnown = true;
    std::vector<Property> properties;
    // Arrays: the item type and the element name of each item.
    std::optional<TypeRef> item;
    std::string itemElement;

    bool isArray() const { return item.has_value(); }
    bool operator==(const RemotableClass&) const = default;
};

} // namespace soap
