#pragma once

#include <QChar>
#include <QString>

namespace ui {

// The process's number and date formats (the platform's global format
// settings). Every date-to-text and text-to-date conversion of the library
// and every display mask reads them.
struct FormatSettings {
    QChar decimalSeparator = QLatin1Char(',');
    QChar thousandSeparator = QLatin1Char('.');
    QChar dateSeparator = QLatin1Char('/');
    QString shortDateFormat = QStringLiteral("dd/mm/yyyy");
    QString longTimeFormat = QStringLiteral("hh:nn:ss");

    // The settings of the process. The library's load step sets the short
    // date format; tests may set the separators.
    static FormatSettings& process();
};

} // namespace ui
