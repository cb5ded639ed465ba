#include "InvocationRegistry.h"
#include "RemotableTypeRegistry.h"

namespace soap {

namespace {
constexpr std::string_view kOperationPlaceholder = "%operationName%";
}

const Operation* ServiceInterface::operation(std::string_view operationName) const
{
    for (const Operation& op : operations)
        if (op.name == operationName)
            return &op;
    return nullptr;
}

std::string ServiceInterface::actionFor(std::string_view operationName) const
{
    std::string action = soapAction;
    for (auto at = action.find(kOperationPlaceholder); at != std::string::npos;
         at = action.find(kOperationPlaceholder, at + operationName.size()))
        action.replace(at, kOperationPlaceholder.size(), operationName);
    return action;
}

const ServiceInterface& InvocationRegistry::add(ServiceInterface service)
{
    return entries_.add(std::move(service));
}

const ServiceInterface* InvocationRegistry::find(std::string_view unit, std::string_view name) const
{
    return entries_.find(unit, name);
}

std::vector<const ServiceInterface*> InvocationRegistry::named(std::string_view name) const
{
    return entries_.select([name](const ServiceInterface& s) { return s.name == name; });
}

std::vector<const ServiceInterface*> InvocationRegistry::all() const
{
    return entries_.select([](const ServiceInterface&) { return true; });
}

void InvocationRegistry::releaseUnit(std::string_view unit)
{
    entries_.releaseUnit(unit);
}

const RemotableClass& RemotableTypeRegistry::add(RemotableClass type)
{
    return entries_.add(std::move(type));
}

const RemotableClass* RemotableTypeRegistry::byClass(std::string_view unit, std::string_view className) const
{
    return entries_.find(unit, className);
}

std::vector<const RemotableClass*> RemotableTypeRegistry::byXml(std::string_view xmlName, std::string_view xmlNamespace,
                                                                XmlRole role) const
{
    return entries_.select([&](const RemotableClass& c) {
        return c.role == role && c.xmlName == xmlName && c.xmlNamespace == xmlNamespace;
    });
}

std::vector<const RemotableClass*> RemotableTypeRegistry::byXmlType(std::string_view xmlName,
                                                                    std::string_view xmlNamespace) const
{
    return byXml(xmlName, xmlNamespace, XmlRole::Type);
}

std::vector<const RemotableClass*> RemotableTypeRegistry::byXmlElement(std::string_view xmlName,
                                                                       std::string_view xmlNamespace) const
{
    return byXml(xmlName, xmlNamespace, XmlRole::Element);
}

std::vector<const RemotableClass*> RemotableTypeRegistry::ofUnit(std::string_view unit) const
{
    return entries_.select([unit](const RemotableClass& c) { return c.unit == unit; });
}

void RemotableTypeRegistry::releaseUnit(std::string_view unit)
{
    entries_.releaseUnit(unit);
}

} // namespace soap
