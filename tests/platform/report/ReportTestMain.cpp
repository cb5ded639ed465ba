// The report tests need a Qt application (fonts, printers, widgets) and the
// separators the library runs with.

#include "platform/ui/FormatSettings.h"

#include <gtest/gtest.h>

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    ui::FormatSettings::process().decimalSeparator = QLatin1Char(',');
    ui::FormatSettings::process().thousandSeparator = QLatin1Char('.');
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
