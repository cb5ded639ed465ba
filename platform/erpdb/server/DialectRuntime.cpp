#include "ServerDatabase.h"

namespace erpdb::server {

QString dialectRuntimeSql()
{
    return {};
}

} // namespace erpdb::server
