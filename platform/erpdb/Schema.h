#pragma once

namespace erpdb {

// The DDL of schema.sql, compiled into the library: every table, view, index
// and seed row of the five schemas, written with schema-qualified names, to be
// run on a connection that has them attached.
const char* schemaSql();

} // namespace erpdb
