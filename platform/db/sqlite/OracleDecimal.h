#pragma once

#include "platform/db/Decimal.h"

namespace db::sqlite {

// Oracle's NUMBER values are the platform's decimals: TRUNC, ROUND and
// TO_CHAR round on the same digits as the windows and the reports.
using Decimal = db::Decimal;

} // namespace db::sqlite
