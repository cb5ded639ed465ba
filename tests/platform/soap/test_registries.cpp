// The interface and type registries: lookups, side-by-side copies of one
// contract from two units, and release by unit.

#include "platform/soap/Runtime.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

using soap::RemotableClass;
using soap::ServiceInterface;
using soap::XmlRole;

ServiceInterface service(const std::string& unit, const std::string& name)
{
    ServiceInterface s;
    s.unit = unit;
    s.name = name;
    s.targetNamespace = "urn:test";
    s.soapAction = "urn:test#%operationName%";
    s.operations = {{"Ping", true, {}, std::nullopt, ""}, {"Pong", true, {}, std::nullopt, ""}};
    return s;
}

RemotableClass type(const std::string& unit, const std::string& className, const std::string& xmlName,
                    const std::string& ns, XmlRole role = XmlRole::Type)
{
    RemotableClass c;
    c.unit = unit;
    c.className = className;
    c.xmlName = xmlName;
    c.xmlNamespace = ns;
    c.role = role;
    return c;
}

TEST(InvocationRegistry, OneNameFromTwoUnitsIsTwoInterfaces)
{
    soap::InvocationRegistry registry;
    const ServiceInterface& prod = registry.add(service("Prod", "ISMP"));
    const ServiceInterface& copy = registry.add(service("Copy", "ISMP"));
    registry.add(service("Prod", "IOther"));

    EXPECT_NE(&prod, &copy);
    EXPECT_EQ(registry.find("Prod", "ISMP"), &prod);
    EXPECT_EQ(registry.find("Copy", "ISMP"), &copy);
    EXPECT_EQ(registry.find("Copy", "IOther"), nullptr);
    EXPECT_EQ(registry.named("ISMP"), (std::vector<const ServiceInterface*>{&prod, &copy}));
    EXPECT_EQ(registry.size(), 3u);
}

TEST(InvocationRegistry, TheSameUnitCannotRegisterANameTwice)
{
    soap::InvocationRegistry registry;
    registry.add(service("Prod", "ISMP"));
    EXPECT_THROW(registry.add(service("Prod", "ISMP")), std::logic_error);
    EXPECT_EQ(registry.size(), 1u);
}

TEST(InvocationRegistry, ReleasingAUnitKeepsTheOthersInPlace)
{
    soap::InvocationRegistry registry;
    registry.add(service("Prod", "ISMP"));
    const ServiceInterface& copy = registry.add(service("Copy", "ISMP"));
    registry.add(service("Prod", "IOther"));

    registry.releaseUnit("Prod");
    EXPECT_EQ(registry.all(), std::vector<const ServiceInterface*>{&copy});
    EXPECT_EQ(copy.name, "ISMP"); // still the same object
    registry.releaseUnit("Unknown");
    EXPECT_EQ(registry.size(), 1u);
    registry.releaseUnit("Copy");
    EXPECT_TRUE(registry.empty());
}

TEST(InvocationRegistry, OperationsAndTheirActions)
{
    ServiceInterface s = service("U", "I");
    ASSERT_NE(s.operation("Pong"), nullptr);
    EXPECT_EQ(s.operation("Pong")->name, "Pong");
    EXPECT_EQ(s.operation("pong"), nullptr); // operation names are case-sensitive
    EXPECT_EQ(s.actionFor("Pong"), "urn:test#Pong");
    s.soapAction = "";
    EXPECT_EQ(s.actionFor("Pong"), "");
    s.soapAction = "%operationName%/%operationName%";
    EXPECT_EQ(s.actionFor("A"), "A/A");
}

TEST(RemotableTypeRegistry, XmlNamesFindTypesAndElementsApart)
{
    soap::RemotableTypeRegistry registry;
    const RemotableClass& t = registry.add(type("U", "RetornoOfboolean2", "RetornoOfboolean", "urn:a"));
    const RemotableClass& e = registry.add(type("U", "RetornoOfboolean", "RetornoOfboolean", "urn:a", XmlRole::Element));
    const RemotableClass& other = registry.add(type("U", "Protocolos3", "Protocolos", "urn:b"));
    const RemotableClass& p4 = registry.add(type("U", "Protocolos4", "Protocolos", "urn:c"));

    EXPECT_EQ(registry.byXmlType("RetornoOfboolean", "urn:a"), std::vector<const RemotableClass*>{&t});
    EXPECT_EQ(registry.byXmlElement("RetornoOfboolean", "urn:a"), std::vector<const RemotableClass*>{&e});
    EXPECT_EQ(registry.byXmlType("Protocolos", "urn:b"), std::vector<const RemotableClass*>{&other});
    EXPECT_EQ(registry.byXmlType("Protocolos", "urn:c"), std::vector<const RemotableClass*>{&p4});
    EXPECT_TRUE(registry.byXmlType("Protocolos", "urn:a").empty());
    EXPECT_TRUE(registry.byXmlType("protocolos", "urn:b").empty());
    EXPECT_EQ(registry.byClass("U", "Protocolos4"), &p4);
    EXPECT_EQ(registry.byClass("V", "Protocolos4"), nullptr);
}

TEST(RemotableTypeRegistry, ClassesOfTwoUnitsWithTheSameNamesStayDistinct)
{
    soap::Runtime runtime;
    const RemotableClass& a = runtime.types.add(type("A", "RetornoModelo2", "RetornoModelo", "urn:m"));
    const RemotableClass& b = runtime.types.add(type("B", "RetornoModelo2", "RetornoModelo", "urn:m"));
    EXPECT_THROW(runtime.types.add(type("A", "RetornoModelo2", "Other", "urn:x")), std::logic_error);

    EXPECT_EQ(runtime.types.byXmlType("RetornoModelo", "urn:m"), (std::vector<const RemotableClass*>{&a, &b}));
    EXPECT_EQ(runtime.types.ofUnit("B"), std::vector<const RemotableClass*>{&b});

    runtime.interfaces.add(service("A", "I"));
    runtime.releaseUnit("A");
    EXPECT_EQ(runtime.types.byXmlType("RetornoModelo", "urn:m"), std::vector<const RemotableClass*>{&b});
    EXPECT_TRUE(runtime.interfaces.empty());
    runtime.releaseUnit("B");
    EXPECT_TRUE(runtime.empty());
}

} // namespace
