#include "CsvWriter.h"

#include "platform/db/DateTime.h"
#include "platform/db/Query.h"

#include <QDate>
#include <QIODevice>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <stdexcept>

namespace velta_report {

namespace {

QByteArray number(double value)
{
    // The shortest text that reads back as the same double: 90.85, not
    // 90.849999999999994.
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return QByteArray(buffer, static_cast<qsizetype>(result.ptr - buffer));
}

QByteArray dateTime(double days)
{
    // Whole seconds, counted here: a QDateTime in local time would ask the
    // time-zone database about every value.
    const double whole = std::trunc(days);
    long long seconds = std::llround(std::fabs(days - whole) * 86400.0);
    QDate date = db::dateFromDays(whole);
    if (seconds >= 86400) {
        seconds -= 86400;
        date = date.addDays(days < 0 ? -1 : 1);
    }
    char text[32];
    const int n = seconds == 0
                      ? std::snprintf(text, sizeof text, "%04d-%02d-%02d", date.year(), date.month(), date.day())
                      : std::snprintf(text, sizeof text, "%04d-%02d-%02d %02lld:%02lld:%02lld", date.year(),
                                      date.month(), date.day(), seconds / 3600, seconds / 60 % 60, seconds % 60);
    return QByteArray(text, n);
}

QByteArray quoted(const QByteArray& text)
{
    if (!text.contains(',') && !text.contains('"') && !text.contains('\n') && !text.contains('\r'))
        return text;
    QByteArray out = text;
    out.replace("\"", "\"\"");
    return '"' + out + '"';
}

// A text a spreadsheet would run as a formula when it opens the file
// ("=cmd|' /C calc'!A0", "+1", "@SUM(...)"), also after a tab or a carriage
// return it skips: kept as text by a leading single quote, the field quoted.
bool readsAsFormula(const QByteArray& text)
{
    return !text.isEmpty() && QByteArrayView("=+-@\t\r").contains(text.front());
}

QByteArray neutralised(const QByteArray& text)
{
    QByteArray out = "'" + text;
    out.replace("\"", "\"\"");
    return '"' + out + '"';
}

void write(QIODevice& out, const QByteArray& data)
{
    if (out.write(data) != data.size())
        throw std::runtime_error(out.errorString().toStdString());
}

} // namespace

QByteArray csvField(const db::Variant& value)
{
    if (value.isEmptyOrNull())
        return {};
    if (value.isDateTime())
        return dateTime(value.toDouble());
    if (value.isNumeric())
        return number(value.toDouble());
    const QByteArray text = value.toString().toUtf8();
    return readsAsFormula(text) ? neutralised(text) : quoted(text);
}

void writeCsv(db::Query& query, const QStringList& columns, QIODevice& out)
{
    std::vector<int> indexes;
    QByteArrayList header;
    for (const QString& name : columns) {
        indexes.push_back(query.fieldByName(name).index());
        header << quoted(name.toUtf8());
    }
    write(out, header.join(',') + '\n');

    // Row after row: the rows may still be arriving as they are written.
    QByteArray line;
    for (query.first(); !query.eof(); query.next()) {
        const int row = query.recNo();
        line.clear();
        for (size_t c = 0; c < indexes.size(); ++c) {
            if (c > 0)
                line += ',';
            line += csvField(query.value(row, indexes[c]));
        }
        line += '\n';
        write(out, line);
    }
}

} // namespace velta_report
