#include "Logging.h"

namespace db {

Q_LOGGING_CATEGORY(lcDb, "velta.db", QtWarningMsg)
Q_LOGGING_CATEGORY(lcDbSql, "velta.db.sql", QtWarningMsg)

} // namespace db
