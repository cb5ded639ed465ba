#pragma once

// The options of velta-report: one per filter of the report window, in
// Portuguese like the window's captions.

#include "payables/core/PayablesFilter.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <variant>

namespace velta_report {

enum class Formato { Csv, Pdf, Xlsx };

struct ReportRequest {
    QString dbDir;
    payables::PayablesFilter filter;
    // None: the session's current company, as the window preselects it.
    std::optional<int> empresaLocal;
    Formato formato = Formato::Csv;
    QString saida;
};

// What the command line asks for: a run, a text to print and exit 0 (--help,
// --version), or a usage error (exit 2).
struct UsageError {
    QString message;
};
struct PrintAndExit {
    QString text;
};
using ParsedOptions = std::variant<ReportRequest, PrintAndExit, UsageError>;

// `arguments` includes the program name first, as QCoreApplication gives it.
ParsedOptions parseOptions(const QStringList& arguments);

} // namespace velta_report
