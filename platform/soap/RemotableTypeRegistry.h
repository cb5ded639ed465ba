#pragma once

// The remotable classes that contract units register, found by class or by
// their XML name and namespace. Classes of different units are distinct
// even when they carry the same names.

#include "Contract.h"
#include "UnitEntries.h"

namespace soap {

class RemotableTypeRegistry {
public:
    // Throws std::logic_error when the unit already registered this class.
    const RemotableClass& add(RemotableClass type);

    const RemotableClass* byClass(std::string_view unit, std::string_view className) const;
    // Every class registered as this XML type (or element), in registration
    // order.
    std::vector<const RemotableClass*> byXmlType(std::string_view xmlName, std::string_view xmlNamespace) const;
    std::vector<const RemotableClass*> byXmlElement(std::string_view xmlName, std::string_view xmlNamespace) const;
    std::vector<const RemotableClass*> ofUnit(std::string_view unit) const;

    void releaseUnit(std::string_view unit);
    std::size_t size() const { return entries_.size(); }
    bool empty() const { return size() == 0; }

private:
    static const std::string& classOf(const RemotableClass& c) { return c.className; }
    std::vector<const RemotableClass*> byXml(std::string_view xmlName, std::string_view xmlNamespace, XmlRole role) const;

    detail::UnitEntries<RemotableClass, &RemotableTypeRegistry::classOf> entries_;
};

} // namespace soap
