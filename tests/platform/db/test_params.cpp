/*
 * Checks how colon-prefixed names are pulled out of SQL text, and how a parameter list keeps its
 * values and assigned state. The extraction cases each pass one SQL string to db::parameterNames
 * and compare the whole list, so order and spelling both count. The other tests each build their
 * own db::Params and call rederive first, because that creates the names that byName then looks
 * up.
 */
#include "platform/db/Params.h"

#include <gtest/gtest.h>

namespace {

struct ParamCase {
    const char* why;
    // Decoded as UTF-8 by the test body, which the accented case depends on.
    const char* sql;
    QStringList names;
};

class ParameterNames : public testing::TestWithParam<ParamCase> {};

TEST_P(ParameterNames, FollowTheColonRule)
{
    const ParamCase& c = GetParam();
    EXPECT_EQ(db::parameterNames(QString::fromUtf8(c.sql)), c.names) << c.why;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ParameterNames,
    testing::Values(
        ParamCase{"plain names in order of first use, each once",
                  "SELECT * FROM T WHERE A = :A AND B = :Bx AND C = :a", {"A", "Bx"}},
        ParamCase{"names inside comments count", "SELECT 1 /* :HIDDEN */ FROM DUAL", {"HIDDEN"}},
        ParamCase{"a doubled colon is a literal colon, never a parameter",
                  "SELECT A FROM T WHERE 1 = 1 /*CLI(R) AND T.C = ::CLI CLI(R)*/ ORDER BY A", {}},
        ParamCase{"quoted literals hide colons", "SELECT ':X', \":Y\" FROM DUAL WHERE Z = :Z", {"Z"}},
        ParamCase{"numeric names", "SELECT Nome FROM VELTA_FIN.Banco WHERE codigo_banco = :1", {"1"}},
        ParamCase{"a lone colon starts nothing", "SELECT ': ' || X FROM T WHERE Y = : AND W=:W_1#", {"W_1#"}},
        ParamCase{"accented letters belong to the name", "WHERE A = :DESCRIÇÃO", {"DESCRIÇÃO"}}),
    [](const testing::TestParamInfo<ParamCase>& info) { return "case" + std::to_string(info.index); });

TEST(Params, RederiveKeepsValuesOfNamesStillPresent)
{
    db::Params params;
    params.rederive({"A", "B"});
    params.byName("a").setAsInteger(7);
    params.byName("B").setAsString("x");

    // Values follow names, not positions: B is dropped, C arrives null, and A moves from index 0
    // to 1 still holding Integer 7.
    params.rederive({"C", "A"});

    // Stops the test on a mismatch, since the at() calls below need both indexes to exist.
    ASSERT_EQ(params.count(), 2);
    EXPECT_EQ(params.at(0).name(), "C");
    EXPECT_TRUE(params.at(0).isNull());
    EXPECT_EQ(params.at(1).type(), db::ParamType::Integer);
    EXPECT_EQ(params.at(1).value(), db::Variant::fromInt32(7));
    EXPECT_EQ(params.find("B"), nullptr);
}

TEST(Params, OnlyParametersGivenAValueAreBound)
{
    db::Params params;
    params.rederive({"GIVEN", "CLEARED", "NEVER", "EMPTY"});
    params.byName("GIVEN").setAsInteger(1);
    params.byName("CLEARED").clear();
    // A typed null still counts as given, as does clear() above: being assigned, not being
    // non-null, decides what is bound.
    params.byName("EMPTY").setValue(db::ParamType::Text, db::Variant());

    std::vector<QString> bound;
    for (const db::BoundParam& p : params.toBound())
        bound.push_back(p.name);
    // The one never given a value is left for the database to refuse.
    EXPECT_EQ(bound, (std::vector<QString>{"GIVEN", "CLEARED", "EMPTY"}));
    EXPECT_FALSE(params.byName("NEVER").isAssigned());
    EXPECT_TRUE(params.byName("EMPTY").value().isNull());
}

TEST(Params, UnknownNameIsAnError)
{
    db::Params params;
    params.rederive({"A"});
    EXPECT_THROW(params.byName("Z"), std::runtime_error);
}

} // namespace
