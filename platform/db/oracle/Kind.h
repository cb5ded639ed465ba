#pragma once

// The Oracle types of expressions, as both homes' emitters reason about them.

#include "../Driver.h"

#include <QString>

#include <optional>

namespace db::oracle {

// The Oracle type of an expression as far as the translation knows it. A
// parameter's type may only be known at run time (Unknown); a NULL literal
// takes the type of whatever it meets.
enum class Kind { Null, Unknown, Text, Number, Date, Blob };

// The kind of a column from its declared type ('NUMBER', 'VARCHAR2(60)', ...).
Kind kindOfDeclType(const QString& declType);
Kind kindOfField(FieldKind k);
FieldKind fieldKindOf(Kind k);

// The conversions Oracle makes without being asked, where a value of one
// kind is used as another: a text (or a parameter of unknown type) read as a
// number or a date, a number or a date written as text.
enum class Conversion { TextToNumber, TextToDate, NumberToText, DateToText };
std::optional<Conversion> implicitConversion(Kind from, Kind to);

bool isConcrete(Kind k);        // Text, Number, Date or Blob
bool isNumberOrDate(Kind k);    // the kinds a text converts to when it meets them
bool isTextOrUnknown(Kind k);   // what Oracle converts implicitly

} // namespace db::oracle
