#include "platform/erpdb/Cnpj.h"

#include <gtest/gtest.h>

namespace {

// Check digits worked by hand with the modulo-11 rule (weights 5..2,9..2 and
// 6..2,9..2), and numbers published as examples of valid CNPJs.
struct CnpjCase {
    const char* why;
    int root;
    int establishment;
    const char* expected;
};

const CnpjCase kCases[] = {
    {"published example 11.222.333/0001-81", 11222333, 1, "11222333000181"},
    {"Banco do Brasil head office 00.000.000/0001-91", 0, 1, "00000000000191"},
    {"a branch of the same root changes both digits", 11222333, 2, "11222333000262"},
    {"sums 5..2,9..2 to 222 and 6..2,9..2 to 237", 12345678, 1, "12345678000195"},
    {"first remainder 0 gives first digit 0", 10000008, 1, "10000008000101"},
};

TEST(Cnpj, MakesTheCheckDigits)
{
    for (const CnpjCase& c : kCases)
        EXPECT_EQ(erpdb::makeCnpj(c.root, c.establishment).toStdString(), c.expected) << c.why;
}

TEST(Cnpj, ValidatesDigits)
{
    struct Row {
        const char* why;
        const char* digits;
        bool valid;
    };
    const Row rows[] = {
        {"valid", "11222333000181", true},
        {"first check digit wrong", "11222333000191", false},
        {"second check digit wrong", "11222333000182", false},
        {"too short", "1122233300018", false},
        {"not only digits", "11.222.333/0001", false},
    };
    for (const Row& r : rows)
        EXPECT_EQ(erpdb::isValidCnpj(QString::fromLatin1(r.digits)), r.valid) << r.why;
}

} // namespace
