#include "ContractTables.h"

#include "platform/soap/Notation.h"

#include <sstream>
#include <stdexcept>

namespace services {

namespace {

std::string classNamespace(const UnitTables& unit, const char* xmlNamespace)
{
    if (!xmlNamespace)
        return unit.classNamespace;
    // "urn:..." and "http://..." are whole namespaces; anything else is a
    // path under the unit's prefix.
    if (std::string_view(xmlNamespace).find(':') != std::string_view::npos)
        return xmlNamespace;
    return std::string(unit.classNamespacePrefix) + xmlNamespace;
}

soap::RemotableClass classOf(const UnitTables& unit, const ClassRow& row)
{
    soap::RemotableClass c;
    c.unit = unit.unit;
    c.className = row.className;
    c.xmlName = row.xmlName ? row.xmlName : row.className;
    c.xmlNamespace = classNamespace(unit, row.xmlNamespace);
    c.role = row.role;
    c.baseClass = row.baseClass;
    c.propertiesKnown = row.properties != nullptr;
    if (row.properties)
        for (auto& [name, type] : soap::parseMembers(row.properties))
            c.properties.push_back({name, type, {}});
    return c;
}

soap::RemotableClass arrayOf(const UnitTables& unit, const ArrayRow& row)
{
    soap::RemotableClass c;
    c.unit = unit.unit;
    c.className = row.className;
    c.xmlName = row.xmlName ? row.xmlName : row.className;
    c.xmlNamespace = classNamespace(unit, row.xmlNamespace);
    c.item = soap::parseType(row.item);
    c.itemElement = row.itemElement;
    return c;
}

soap::RemotableClass retornoOf(const UnitTables& unit, const char* ns, const RetornoRow& row)
{
    const std::string members = std::string("CodigoMensagem:int, DataRetorno:string, Mensagem:string, Objeto:")
                                + row.objectType + ", Status:boolean";
    return classOf(unit, {row.className, row.xmlName, ns, members.c_str()});
}

soap::RemotableClass paginacaoOf(const UnitTables& unit, const char* ns, const PaginacaoRow& row)
{
    const std::string members = std::string("Itens:") + row.itemsArray + ", NumeroTotalDeRegistro:int";
    return classOf(unit, {row.className, row.xmlName, ns, members.c_str()});
}

std::vector<soap::RemotableClass> classesOf(const UnitTables& unit)
{
    std::vector<soap::RemotableClass> classes;
    for (const ClassTables& t : unit.classTables) {
        for (const ClassRow& row : t.classes)
            classes.push_back(classOf(unit, row));
        for (const ArrayRow& row : t.arrays)
            classes.push_back(arrayOf(unit, row));
        for (const RetornoRow& row : t.retornos)
            classes.push_back(retornoOf(unit, t.wrapperNamespace, row));
        for (const PaginacaoRow& row : t.paginacoes)
            classes.push_back(paginacaoOf(unit, t.wrapperNamespace, row));
    }
    return classes;
}

// Looks up the class a type names, within the unit: a contract only refers
// to its own classes.
class ClassResolver {
public:
    ClassResolver(const soap::RemotableTypeRegistry& types, std::string unit) : types_(types), unit_(std::move(unit)) {}

    const soap::RemotableClass* operator()(const soap::TypeRef& type, std::string_view usedBy) const
    {
        if (type.kind != soap::Kind::Class)
            return nullptr;
        const soap::RemotableClass* c = types_.byClass(unit_, type.className);
        if (!c)
            throw std::logic_error(unit_ + ": " + std::string(usedBy) + " names the unknown class " + type.className);
        return c;
    }

private:
    const soap::RemotableTypeRegistry& types_;
    std::string unit_;
};

// Checks every class that the unit's own classes name and gives array
// properties the element name of their items, before anything is registered.
void resolveProperties(std::vector<soap::RemotableClass>& classes, const std::string& unitName)
{
    auto find = [&](const soap::TypeRef& type, const std::string& usedBy) -> const soap::RemotableClass* {
        if (type.kind != soap::Kind::Class)
            return nullptr;
        for (const soap::RemotableClass& c : classes)
            if (c.className == type.className)
                return &c;
        throw std::logic_error(unitName + ": " + usedBy + " names the unknown class " + type.className);
    };
    for (soap::RemotableClass& c : classes) {
        if (!c.baseClass.empty())
            find(soap::TypeRef::ofClass(c.baseClass), c.className);
        if (c.item)
            find(*c.item, c.className);
        for (soap::Property& p : c.properties)
            if (const soap::RemotableClass* type = find(p.type, c.className + "." + p.name))
                p.itemElement = type->itemElement;
    }
}

std::vector<std::string> words(const char* text)
{
    std::vector<std::string> names;
    std::istringstream in(text);
    for (std::string name; in >> name;)
        names.push_back(name);
    return names;
}

soap::Operation operationOf(const InterfaceRow& row, const SignatureRow* signature, std::string name,
                            const ClassResolver& resolve)
{
    soap::Operation op;
    op.name = std::move(name);
    if (row.wcfWrappers)
        op.resultElement = op.name + "Result";
    else
        op.resultElement = row.resultElement;
    if (!signature)
        return op;
    op.signatureComplete = signature->complete;
    for (auto& [paramName, type] : soap::parseMembers(signature->parameters)) {
        soap::Parameter p{paramName, type, {}, {}};
        if (const soap::RemotableClass* c = resolve(type, op.name + "." + paramName)) {
            p.itemElement = c->itemElement;
            if (row.wcfWrappers)
                p.typeNamespace = c->xmlNamespace;
        }
        op.parameters.push_back(std::move(p));
    }
    if (signature->complete && *signature->result) {
        op.result = soap::parseType(signature->result);
        resolve(*op.result, op.name);
    }
    return op;
}

soap::ServiceInterface interfaceOf(const UnitTables& unit, const InterfaceRow& row, const ClassResolver& resolve)
{
    soap::ServiceInterface s;
    s.unit = unit.unit;
    s.name = row.name;
    s.targetNamespace = row.targetNamespace;
    s.soapAction = row.soapAction;
    s.style = row.style;
    s.encoding = row.encoding;

    auto signatureOf = [&row](std::string_view name) -> const SignatureRow* {
        for (const SignatureRow& sig : row.signatures)
            if (name == sig.operation)
                return &sig;
        return nullptr;
    };
    if (row.operationOrder) {
        for (std::string& name : words(row.operationOrder)) {
            const SignatureRow* sig = signatureOf(name);
            s.operations.push_back(operationOf(row, sig, std::move(name), resolve));
        }
        for (const SignatureRow& sig : row.signatures)
            if (!s.operation(sig.operation))
                throw std::logic_error(s.unit + "." + s.name + ": signature of an operation it lacks: " + sig.operation);
    } else {
        for (const SignatureRow& sig : row.signatures)
            s.operations.push_back(operationOf(row, &sig, sig.operation, resolve));
    }
    return s;
}

} // namespace

void registerUnit(soap::Runtime& runtime, const UnitTables& tables)
{
    try {
        std::vector<soap::RemotableClass> classes = classesOf(tables);
        resolveProperties(classes, tables.unit);
        for (soap::RemotableClass& c : classes)
            runtime.types.add(std::move(c));
        const ClassResolver resolve(runtime.types, tables.unit);
        for (const InterfaceRow& row : tables.interfaces)
            runtime.interfaces.add(interfaceOf(tables, row, resolve));
    } catch (...) {
        runtime.releaseUnit(tables.unit);
        throw;
    }
}

} // namespace services
