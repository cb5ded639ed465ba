// The routines of U_VELTA that work on texts only: SubstituiTexto,
// SubstituiTextoSQL, AlternaHints and the text form of values.

#include "session/U_VELTA.h"

#include "platform/db/DateTime.h"
#include "platform/db/Query.h"

#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

namespace {

struct ReplaceCase {
    const char* why;
    const char* texto;
    const char* antigo;
    const char* novo;
    const char* expected;
};

class SubstituiTextoTable : public ::testing::TestWithParam<ReplaceCase> {};

TEST_P(SubstituiTextoTable, Replaces)
{
    const ReplaceCase& c = GetParam();
    EXPECT_EQ(SubstituiTexto(QString::fromUtf8(c.texto), QString::fromUtf8(c.antigo), QString::fromUtf8(c.novo)),
              QString::fromUtf8(c.expected))
        << c.why;
}

INSTANTIATE_TEST_SUITE_P(Cases, SubstituiTextoTable, ::testing::Values(
    ReplaceCase{"occurrences do not overlap, left to right", "aaa", "aa", "b", "ba"},
    ReplaceCase{"inserted text is not searched again", "a", "a", "aa", "aa"},
    ReplaceCase{"every occurrence", "abcabc", "bc", "X", "aXaX"},
    ReplaceCase{"empty antigo matches nothing", "abc", "", "x", "abc"},
    ReplaceCase{"case-sensitive", "ABC", "b", "x", "ABC"},
    ReplaceCase{"removal", "*BDE*USER NAME", "*BDE*", "", "USER NAME"},
    ReplaceCase{"empty text", "", "a", "b", ""},
    ReplaceCase{"colon doubling", "a = :X and b = ::Y", ":", "::", "a = ::X and b = ::::Y"}));

TEST(SubstituiTextoSQL, WorksLineByLineAndRederivesParameters)
{
    db::Query q;
    q.setSql({"SELECT A FROM T %QUEBRA%", "WHERE B = :B %QUE", "BRA%"});
    SubstituiTextoSQL(q, "%QUEBRA%", "ORDER BY :ORDEM");
    EXPECT_EQ(q.sql(), (QStringList{"SELECT A FROM T ORDER BY :ORDEM", "WHERE B = :B %QUE", "BRA%"}));
    ASSERT_EQ(q.params().count(), 2);
    EXPECT_EQ(q.params().at(0).name(), QStringLiteral("ORDEM"));
}

const QString kOn = QStringLiteral("SELECT A FROM T WHERE 1 = 1 /*CLI(I)*/ AND T.C = :CLI /*CLI(F)*/ ORDER BY A");
const QString kOff = QStringLiteral("SELECT A FROM T WHERE 1 = 1 /*CLI(R) AND T.C = ::CLI CLI(R)*/ ORDER BY A");

TEST(AlternaHints, WorkedExampleOffAndBackOn)
{
    db::Query q;
    q.setSqlText(kOn);
    ASSERT_NE(q.params().find("CLI"), nullptr);

    AlternaHints(q, {"CLI"}, false);
    EXPECT_EQ(q.sqlText(), kOff);
    EXPECT_EQ(q.params().find("CLI"), nullptr);

    AlternaHints(q, {"CLI"}, true);
    EXPECT_EQ(q.sqlText(), kOn);
    EXPECT_NE(q.params().find("CLI"), nullptr);
}

TEST(AlternaHints, SwitchingTwiceEqualsSwitchingOnce)
{
    for (bool ligar : {false, true}) {
        db::Query q;
        q.setSqlText(kOn);
        AlternaHints(q, {"CLI"}, ligar);
        const QString once = q.sqlText();
        AlternaHints(q, {"CLI"}, ligar);
        EXPECT_EQ(q.sqlText(), once) << "ligar " << ligar;
        EXPECT_EQ(once, ligar ? kOn : kOff);
    }
}

TEST(AlternaHints, EverySectionOfTheNameAcrossLinesAndOnlyNamedOnes)
{
    db::Query q;
    q.setSql({"SELECT * FROM T WHERE 1=1",
              "/*BANCO(I)*/ AND T.BANCO = :BANCO /*BANCO(F)*/",
              "/*FORN(I)*/ AND T.FORN = :FORN /*FORN(F)*/",
              "/*BANCO(I)*/ AND T.AGENCIA = :BANCO /*BANCO(F)*/"});
    q.paramByName("FORN").setAsString("123");
    AlternaHints(q, {"BANCO", "SEMSECAO"}, false);
    EXPECT_EQ(q.sql(), (QStringList{"SELECT * FROM T WHERE 1=1",
                                    "/*BANCO(R) AND T.BANCO = ::BANCO BANCO(R)*/",
                                    "/*FORN(I)*/ AND T.FORN = :FORN /*FORN(F)*/",
                                    "/*BANCO(R) AND T.AGENCIA = ::BANCO BANCO(R)*/"}));
    EXPECT_EQ(q.params().find("BANCO"), nullptr);
    // A parameter still present keeps its value.
    EXPECT_EQ(q.paramByName("FORN").value().toString(), QStringLiteral("123"));
}

TEST(AlternaHints, ASectionSpanningLinesKeepsItsLineBreaks)
{
    db::Query q;
    q.setSql({"SELECT 1 FROM DUAL /*X(R)", "WHERE A = ::A", "X(R)*/"});
    AlternaHints(q, {"X"}, true);
    EXPECT_EQ(q.sql(), (QStringList{"SELECT 1 FROM DUAL /*X(I)*/", "WHERE A = :A", "/*X(F)*/"}));
}

TEST(AlternaHints, AClosingMarkerBeforeTheOpeningOneEndsWithoutLooping)
{
    db::Query q;
    const QString malformed = QStringLiteral("SELECT 1 /*CLI(F)*/ FROM DUAL /*CLI(I)*/");
    q.setSqlText(malformed);
    AlternaHints(q, {"CLI"}, false); // returns, leaving the text as it was
    EXPECT_EQ(q.sqlText(), malformed);
    const QString lone = QStringLiteral("/*CLI(R)*/"); // its closing marker overlaps the opening one
    q.setSqlText(lone);
    AlternaHints(q, {"CLI"}, true);
    EXPECT_EQ(q.sqlText(), lone);
}

TEST(TextoDoValor, TextFormsOfEachKind)
{
    const double march5 = db::toDays(QDate(2024, 3, 5));
    struct Case {
        const char* why;
        db::Variant value;
        const char* text;
    };
    const Case cases[] = {
        {"text unchanged", db::Variant::fromString(" Abc "), " Abc "},
        {"16-bit integer", db::Variant::fromInt16(-7), "-7"},
        {"byte", db::Variant::fromUInt8(200), "200"},
        {"double with the decimal comma", db::Variant::fromDouble(1234.5), "1234,5"},
        {"single without binary noise", db::Variant::fromSingle(0.1f), "0,1"},
        {"currency", db::Variant::fromCurrency(12.3456), "12,3456"},
        {"date at midnight: date only", db::Variant::fromDateTime(march5), "05/03/2024"},
        {"date with time", db::Variant::fromDateTime(march5 + 0.5), "05/03/2024 12:00:00"},
        {"null is empty", db::Variant::null(), ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TextoDoValor(c.value), QString::fromUtf8(c.text)) << c.why;
}

} // namespace
