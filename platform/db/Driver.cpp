#include "Driver.h"

namespace db {

const char* kindName(FieldKind k)
{
    switch (k) {
    case FieldKind::Unknown: return "UNKNOWN";
    case FieldKind::Text: return "TEXT";
    case FieldKind::Float: return "FLOAT";
    case FieldKind::Integer: return "INTEGER";
    case FieldKind::DateTime: return "DATETIME";
    case FieldKind::Blob: return "BLOB";
    }
    return "?";
}

} // namespace db
