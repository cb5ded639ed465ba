// The report tests need a Qt application (fonts, printers, widgets) and the
// separators the library runs with. Listing the tests (ctest's discovery,
// which runs without the tests' offscreen environment) needs neither.

#include "platform/text/FormatSettings.h"

#include <gtest/gtest.h>

#include <QApplication>

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    if (GTEST_FLAG_GET(list_tests))
        return RUN_ALL_TESTS();
    QApplication app(argc, argv);
    ui::FormatSettings::process().decimalSeparator = QLatin1Char(',');
    ui::FormatSettings::process().thousandSeparator = QLatin1Char('.');
    return RUN_ALL_TESTS();
}
