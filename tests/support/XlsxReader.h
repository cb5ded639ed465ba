#pragma once

// Reads an xlsx file back through a real spreadsheet reader (openpyxl, run
// by Debian's python3 on xlsx_dump.py) and gives its cells to the tests.

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <optional>

namespace testsupport {

struct XlsxCell {
    QString type; // openpyxl's data type: "n" number, "s" text, "d" date, "" / "n" with null value: empty
    QJsonValue value;
    QString format;
    bool bold = false;

    bool empty() const { return value.isNull(); }
};

class XlsxSheet {
public:
    explicit XlsxSheet(QJsonObject sheet) : sheet_(std::move(sheet)) {}

    QString name() const { return sheet_.value(QStringLiteral("name")).toString(); }
    int rowCount() const { return sheet_.value(QStringLiteral("rows")).toArray().size(); }
    int maxColumn() const { return sheet_.value(QStringLiteral("max_column")).toInt(); }
    // Row and column 0-based; an absent cell reads as empty.
    XlsxCell cell(int row, int column) const
    {
        const QJsonArray rows = sheet_.value(QStringLiteral("rows")).toArray();
        if (row >= rows.size())
            return {};
        const QJsonArray cells = rows.at(row).toArray();
        if (column >= cells.size())
            return {};
        const QJsonObject c = cells.at(column).toObject();
        return {c.value(QStringLiteral("t")).toString(), c.value(QStringLiteral("v")),
                c.value(QStringLiteral("f")).toString(), c.value(QStringLiteral("b")).toBool()};
    }
    // The texts of one row, for header checks.
    QStringList rowTexts(int row) const
    {
        QStringList texts;
        const QJsonArray rows = sheet_.value(QStringLiteral("rows")).toArray();
        for (const QJsonValue& c : rows.at(row).toArray())
            texts << c.toObject().value(QStringLiteral("v")).toVariant().toString();
        return texts;
    }
    // Custom width of a column by letter ("A"); none when left at the default.
    std::optional<double> width(const QString& letter) const
    {
        const QJsonValue w = sheet_.value(QStringLiteral("widths")).toObject().value(letter);
        return w.isDouble() ? std::optional<double>(w.toDouble()) : std::nullopt;
    }
    QString freeze() const { return sheet_.value(QStringLiteral("freeze")).toString(); }
    QString autoFilter() const { return sheet_.value(QStringLiteral("filter")).toString(); }

private:
    QJsonObject sheet_;
};

class XlsxFile {
public:
    // Fails the current test when the file cannot be read.
    explicit XlsxFile(const QString& path)
    {
        QProcess python;
        python.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral(VELTA_XLSX_DUMP), path});
        python.waitForFinished(120000);
        const QByteArray out = python.readAllStandardOutput();
        ok = python.exitStatus() == QProcess::NormalExit && python.exitCode() == 0;
        EXPECT_TRUE(ok) << "openpyxl could not read " << path.toStdString() << ": "
                        << python.readAllStandardError().toStdString();
        for (const QJsonValue& s : QJsonDocument::fromJson(out).object().value(QStringLiteral("sheets")).toArray())
            sheets.emplace_back(s.toObject());
    }

    QStringList sheetNames() const
    {
        QStringList names;
        for (const XlsxSheet& s : sheets)
            names << s.name();
        return names;
    }
    const XlsxSheet& sheet(const QString& name) const
    {
        for (const XlsxSheet& s : sheets) {
            if (s.name() == name)
                return s;
        }
        static const XlsxSheet none{QJsonObject{}};
        ADD_FAILURE() << "no sheet " << name.toStdString();
        return none;
    }

    bool ok = false;
    std::vector<XlsxSheet> sheets;
};

} // namespace testsupport
