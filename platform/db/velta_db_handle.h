/*
 * The native connection handle that a host passes to DBSync.
 *
 * The host owns the connection and the struct; the library only borrows them
 * for as long as it is bound and never closes the connection. For the embedded
 * database the driver is VELTA_DB_DRIVER_EMBEDDED and `connection` is the
 * host's open `sqlite3 *`, opened through the ERP database's own open routine
 * (which attaches the schemas and registers the packages). For the server home
 * the driver is VELTA_DB_DRIVER_SERVER and `connection` is the host's open
 * libpq `PGconn *`, logged on and set up for the ERP's session.
 */
#ifndef VELTA_DB_HANDLE_H
#define VELTA_DB_HANDLE_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define VELTA_DB_DRIVER_EMBEDDED "EMBEDDED-ORACLE"
#define VELTA_DB_DRIVER_SERVER "POSTGRESQL-ORACLE"

typedef struct VeltaDbHandle {
    uint32_t size;          /* sizeof(VeltaDbHandle), for later growth */
    const char *driver;     /* which driver speaks over `connection` */
    void *connection;       /* the driver's own connection object */
} VeltaDbHandle;

#ifdef __cplusplus
}
#endif

#endif
