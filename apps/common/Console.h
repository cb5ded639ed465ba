#pragma once

#include <QString>

namespace apps {

// What the programs tell their user, apart from their diagnostics (those go
// to the logging categories): results on standard output, usage, refusals
// and progress on standard error, UTF-8, each text as it stands.
void printOut(const QString& text);
void printErr(const QString& text);

// "velta-db: text" and a line break on standard error.
void tell(const QString& program, const QString& text);

// Flushes standard output. False, after telling why on standard error, when
// some of what was printed could not be written (a full disk, a closed
// pipe): the program must then not report success.
bool standardOutputWritten(const QString& program);

} // namespace apps
