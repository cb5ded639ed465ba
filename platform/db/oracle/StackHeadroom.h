#pragma once

#include <QString>

namespace db::oracle {

// Whether the calling thread's stack is nearly used up. Parsing and
// translating a statement recurse once per level of nesting; each level checks
// this and refuses the statement (ORA-00036) rather than overflow, whatever
// the stack size of the thread that runs it (a host's worker thread may have
// 1 MiB, a sanitizer build uses several times the stack per level).
bool stackNearlyFull();

// The text of ORA-00036 when the stack is nearly full.
const QString& tooDeepForTheStack();

// Throws ORA-00036 when stackNearlyFull().
void ensureStackHeadroom();

} // namespace db::oracle
