// The member-list notation that contract tables are written in.

#include "platform/soap/Notation.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

using soap::Kind;
using soap::TypeRef;

struct TypeCase {
    const char* text;
    TypeRef expected;
    const char* name; // as typeName writes it back
};

TEST(Notation, SimpleTypesByTheirSchemaNamesAndEverythingElseAsClasses)
{
    const TypeCase cases[] = {
        {"string", TypeRef::of(Kind::Text), "string"},
        {"boolean", TypeRef::of(Kind::Boolean), "boolean"},
        {"short", TypeRef::of(Kind::Int16), "short"},
        {"int", TypeRef::of(Kind::Int32), "int"},
        {"long", TypeRef::of(Kind::Int64), "long"},
        {"unsignedByte", TypeRef::of(Kind::UInt8), "unsignedByte"},
        {"decimal", TypeRef::of(Kind::Decimal), "decimal"},
        {"dateTime", TypeRef::of(Kind::DateTime), "dateTime"},
        {"base64Binary", TypeRef::of(Kind::Binary), "base64Binary"},
        // Case matters: "String" is not the schema's string.
        {"String", TypeRef::ofClass("String"), "String"},
        {" Protocolos4 ", TypeRef::ofClass("Protocolos4"), "Protocolos4"},
        {"RetornoOfStatusMDFeCgwIm_SdB2", TypeRef::ofClass("RetornoOfStatusMDFeCgwIm_SdB2"),
         "RetornoOfStatusMDFeCgwIm_SdB2"},
    };
    for (const TypeCase& c : cases) {
        EXPECT_EQ(soap::parseType(c.text), c.expected) << c.text;
        EXPECT_EQ(soap::typeName(c.expected), c.name) << c.text;
    }
}

TEST(Notation, MembersInTheirWrittenOrder)
{
    const auto members = soap::parseMembers("token:int, listPontoSMP : ArrayOfSMPPontoModeloIntegracao,idSMP:long");
    ASSERT_EQ(members.size(), 3u);
    EXPECT_EQ(members[0].first, "token");
    EXPECT_EQ(members[0].second, TypeRef::of(Kind::Int32));
    EXPECT_EQ(members[1].first, "listPontoSMP");
    EXPECT_EQ(members[1].second, TypeRef::ofClass("ArrayOfSMPPontoModeloIntegracao"));
    EXPECT_EQ(members[2].first, "idSMP");
    EXPECT_EQ(members[2].second, TypeRef::of(Kind::Int64));
}

TEST(Notation, EmptyTextIsNoMembers)
{
    EXPECT_TRUE(soap::parseMembers("").empty());
    EXPECT_TRUE(soap::parseMembers("  ").empty());
}

TEST(Notation, MalformedTextIsRefusedNamingIt)
{
    const char* cases[] = {
        "token",              // no type
        "token:",             // empty type
        ":int",               // no name
        "token:int,",         // trailing comma leaves an empty member
        "a b:int",            // blank inside a name
        "token:Array Of",     // blank inside a type
        "1st:int",            // names do not start with a digit
        "token:int; x:string" // wrong separator
    };
    for (const char* text : cases) {
        try {
            soap::parseMembers(text);
            ADD_FAILURE() << "accepted: " << text;
        } catch (const std::invalid_argument& e) {
            EXPECT_NE(std::string(e.what()).find('"'), std::string::npos) << e.what();
        }
    }
}

} // namespace
