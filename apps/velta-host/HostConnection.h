#pragma once

#include "HostOptions.h"

#include "platform/db/velta_db_handle.h"
#include "platform/erpdb/Settings.h"

#include <QString>

// What the ERP's host does on its own connection before it calls DBSync: the
// session set-up (role, formats, current company) and its connection
// parameters as rows of the session table. The library works on this
// session as the host left it.
void prepareForLibrary(const VeltaDbHandle& handle, const QString& dir, const erpdb::Settings& settings,
                       const HostOptions& options);
