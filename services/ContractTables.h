#pragma once

// The table form in which every contract unit writes its service interfaces
// and data classes, and the one routine that turns a unit's tables into
// registrations. Member lists and types use the notation of
// platform/soap/Notation.h.

#include "platform/soap/Runtime.h"

#include <span>

namespace services {

// The namespace a WCF service uses when its author set none.
inline constexpr const char* kPlaceholderNamespace = "http://tempuri.org/";
// The data-contract schema prefix of WCF; a contract namespace is this plus
// the CLR namespace of the model ("SGT.WebService").
inline constexpr const char* kDataContractPrefix = "http://schemas.datacontract.org/2004/07/";

struct SignatureRow {
    const char* operation;
    const char* parameters; // member list
    const char* result;     // type; "" when the operation returns nothing
    bool complete = true;   // false: only these parameters' details are known, and no result
};

struct InterfaceRow {
    const char* name;
    const char* targetNamespace;
    const char* soapAction; // template with "%operationName%"; "" for none
    soap::Style style;
    const char* encoding;   // "" for none
    // Operation names in interface order, separated by blanks; nullptr when
    // the signatures below list every operation in order.
    const char* operationOrder;
    std::span<const SignatureRow> signatures;
    // Document-literal wrappers of WCF: result element "<operation>Result",
    // parameters in their type's data-contract namespace.
    bool wcfWrappers = false;
    const char* resultElement = ""; // the one result element name of every operation, when not "<operation>Result"
};

struct ClassRow {
    const char* className;
    const char* xmlName;    // nullptr: the class name
    // nullptr: the unit's class namespace; a whole namespace ("urn:x",
    // "http://..."), or a path that the unit's prefix precedes
    const char* xmlNamespace;
    const char* properties; // member list; nullptr when this contract leaves the members undescribed
    const char* baseClass = "";
    soap::XmlRole role = soap::XmlRole::Type;
};

struct ArrayRow {
    const char* className;
    const char* xmlName;    // nullptr: the class name
    const char* xmlNamespace; // as in ClassRow
    const char* item;       // item type
    const char* itemElement;
};

// "RetornoOf" + T: the result wrapper of the transport management services.
struct RetornoRow {
    const char* className;
    const char* xmlName;
    const char* objectType;
};

// "PaginacaoOf" + T: one page of a paged query.
struct PaginacaoRow {
    const char* className;
    const char* xmlName;
    const char* itemsArray;
};

struct ClassTables {
    std::span<const ClassRow> classes;
    std::span<const ArrayRow> arrays = {};
    std::span<const RetornoRow> retornos = {};
    std::span<const PaginacaoRow> paginacoes = {};
    const char* wrapperNamespace = ""; // namespace of the RetornoOf/PaginacaoOf wrappers, prefixed
};

struct UnitTables {
    const char* unit;
    std::span<const InterfaceRow> interfaces;
    const char* classNamespacePrefix;  // prepended to every explicit class namespace
    const char* classNamespace;        // full namespace of classes that name none
    std::span<const ClassTables> classTables;
};

// Registers the unit's classes, then its interfaces with their operation
// details resolved against those classes. A table that names an operation or
// class it does not define throws std::logic_error and leaves nothing of the
// unit registered.
void registerUnit(soap::Runtime& runtime, const UnitTables& tables);

} // namespace services
