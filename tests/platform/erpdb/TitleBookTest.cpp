// The book of every title's figures: found by key whether its keys are a
// dense sequence (held by key) or anything else (hashed), with no title
// found for a key that was not added.

#include "platform/erpdb/TitleMemo.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

using erpdb::TitleBook;
using erpdb::TitleTerms;

TitleTerms termsOf(double valor)
{
    TitleTerms t;
    t.valor = valor;
    return t;
}

TEST(TitleBook, FindsEveryTitleAddedAndNoOther)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* what;
        double low, high, count;      // the range the book is made for
        std::vector<double> keys;     // title i has valor i + 1; a repeated key keeps the last
        bool indexedByKey;
        std::vector<double> missing;  // keys that find no title
    };
    const Case cases[] = {
        {"a sequence", 1, 5, 5, {1, 2, 3, 4, 5}, true, {0, 6, 2.5, -1, nan}},
        {"gaps, any order, below zero", -3, 1000, 5, {40, -3, 7, 2, 1000}, true, {0, 3, 39, 1001, -4, 7.25}},
        {"minus zero is zero", -0.0, 1, 2, {-0.0, 1}, true, {-1, 2}},
        {"a key again replaces its title", 5, 6, 2, {5, 6, 5}, true, {4, 7}},
        {"far apart: hashed", 1, 1e9, 3, {1, 1e9, 77}, false, {2, 1e9 + 1, 0}},
        {"not whole numbers: hashed", 1.5, 3, 3, {1.5, 2.5, 3}, false, {2, 1, 3.5}},
        {"beyond exact whole numbers: hashed", 1, 0x1p53, 2, {0x1p53, 1}, false, {2}},
        {"keys outside the range move the book to the hash", 1, 3, 3, {1, 2, 3, 10, 2.5}, false, {4, 0}},
        {"none", 0, 0, 0, {}, false, {0, 1}},
    };
    for (const Case& c : cases) {
        TitleBook book(c.low, c.high, c.count);
        for (size_t i = 0; i < c.keys.size(); ++i)
            book.add(c.keys[i], termsOf(double(i + 1)));
        EXPECT_EQ(book.indexedByKey(), c.indexedByKey) << c.what;
        size_t distinct = 0;
        for (size_t i = 0; i < c.keys.size(); ++i) {
            size_t last = i;
            for (size_t j = i + 1; j < c.keys.size(); ++j)
                if (c.keys[j] == c.keys[i])
                    last = j;
            bool seen = false;
            for (size_t j = 0; j < i; ++j)
                seen = seen || c.keys[j] == c.keys[i];
            distinct += seen ? 0 : 1;
            const erpdb::TitleFigures* found = book.find(c.keys[i]);
            ASSERT_NE(found, nullptr) << c.what << ": key " << c.keys[i];
            EXPECT_EQ(found->terms.valor, double(last + 1)) << c.what << ": key " << c.keys[i];
        }
        EXPECT_EQ(book.size(), distinct) << c.what;
        for (const double key : c.missing)
            EXPECT_EQ(book.find(key), nullptr) << c.what << ": key " << key;
        if (!c.keys.empty()) {
            // Payments are added to the title found.
            book.find(c.keys.front())->netPaid += 12.5;
            EXPECT_EQ(std::as_const(book).find(c.keys.front())->netPaid, 12.5) << c.what;
        }
    }
}

} // namespace
