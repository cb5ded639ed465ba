/*
 * R52304_KX81207: the report plug-in of the payables module, as a host sees it.
 *
 * Order a host follows, all on its GUI thread:
 *   1. load the library (dlopen): the load step makes the shared windows and
 *      the session module;
 *   2. store the connection parameters as rows of velta.velta_session over
 *      its own connection: NAME "*BDE*" + parameter name, C_VALUE the value,
 *      N_VALUE the row's position ("*BDE*LANGUAGE" = "1".."3" chooses
 *      Portuguese, Spanish or English);
 *   3. DBSync(0, &handle, 0) once, with the handle of that connection (see
 *      platform/db/velta_db_handle.h; the host keeps owning the connection
 *      and the struct until LibExit);
 *   4. Ex_F_RTituloPagarGeral(0, modal) as often as the user opens the report;
 *      a modal call returns when the window closes, a modeless one at once
 *      (the window then lives in the host's event loop);
 *   5. LibExit() once;
 *   6. unload the library (dlclose) while the host's QApplication still exists.
 *
 * The library uses the host's QApplication when there is one, else makes its
 * own. No C++ exception leaves these functions: an error that the library
 * cannot handle itself is shown to the user in an error box.
 */
#ifndef R52304_KX81207_H
#define R52304_KX81207_H

#include "platform/db/velta_db_handle.h"

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define R52304_EXPORT __attribute__((visibility("default")))

/* First and third arguments are not read. */
R52304_EXPORT void DBSync(uintptr_t reserved1, const VeltaDbHandle *connection, uintptr_t reserved3);
/* First argument is not read; any non-zero `modal` is true. */
R52304_EXPORT void Ex_F_RTituloPagarGeral(uintptr_t reserved, uint8_t modal);
R52304_EXPORT void LibExit(void);

typedef void (*DBSyncFn)(uintptr_t, const VeltaDbHandle *, uintptr_t);
typedef void (*Ex_F_RTituloPagarGeralFn)(uintptr_t, uint8_t);
typedef void (*LibExitFn)(void);

#ifdef __cplusplus
}
#endif

#endif
