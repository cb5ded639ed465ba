#include "Driver.h"

namespace db {

const char* kindName(FieldKind k)
{
    switch (k) {
    case FieldKind::Unknown: return "unknown";
    case FieldKind::Text: return "text";
    case FieldKind::Float: return "float";
    case FieldKind::Integer: return "integer";
    case FieldKind::DateTime: return "datetime";
    case FieldKind::Blob: return "blob";
    }
    return "?";
}

} // namespace db
