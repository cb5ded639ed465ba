#pragma once

// The two homes of the ERP's database that every database-side test runs on:
// the embedded files and the PostgreSQL server. A value-parameterised suite
// instantiates itself over everyHome() and names its cases with HomeName, so
// that one suite covers both (`.../Embedded`, `.../Server`).

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <tuple>
#include <vector>

namespace testsupport {

enum class Home { Embedded, Server };

inline const char* homeName(Home home)
{
    return home == Home::Embedded ? "Embedded" : "Server";
}

inline void PrintTo(Home home, std::ostream* os)
{
    *os << homeName(home);
}

inline std::vector<Home> everyHome()
{
    return {Home::Embedded, Home::Server};
}

// Parameter names of a suite over Home alone, or over (Home, case) tuples
// whose case has a `name` (QString) member.
struct HomeName {
    std::string operator()(const ::testing::TestParamInfo<Home>& info) const { return homeName(info.param); }

    template <class Case>
    std::string operator()(const ::testing::TestParamInfo<std::tuple<Home, Case>>& info) const
    {
        return std::string(homeName(std::get<0>(info.param))) + "_" + std::get<1>(info.param).name.toStdString();
    }
};

} // namespace testsupport
