#pragma once

#include <QString>

#include <stdexcept>
#include <string>
#include <vector>

namespace xlsx {

class StreamedSheetData;

// A package the splice cannot rewrite; the text is the reason, in Portuguese.
class PackageError : public std::runtime_error {
public:
    explicit PackageError(const QString& reason) : std::runtime_error(reason.toStdString()) {}
    QString reason() const { return QString::fromUtf8(what()); }
};

struct SplicedSheet {
    std::string entryName; // "xl/worksheets/sheet1.xml"
    const StreamedSheetData* rows;
};

// Rewrites the zip package at `path` in place: every entry is copied as it is
// (its deflated bytes untouched), except each spliced sheet, whose rows are
// put inside its <sheetData> element and its dimension set to theirs. The
// sheet's own XML is deflated in two segments around the rows' deflated
// bytes, which are copied without being inflated again.
//
// Throws PackageError, or std::system_error when the file cannot be read or
// written; a package it cannot read is refused before the file is touched.
// The package holds at most 4 GiB (no zip64).
void spliceSheets(const QString& path, const std::vector<SplicedSheet>& sheets, int level);

} // namespace xlsx
