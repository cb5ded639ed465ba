#include "StackHeadroom.h"

#include "../Error.h"

#include <pthread.h>

#include <cstddef>
#include <cstdint>

namespace db::oracle {

namespace {

// What a level's own work may still need below the check: its frames,
// building an error, a catalog query through SQLite.
constexpr std::size_t kReserve = 64 * 1024;

// The lowest address of the calling thread's stack (stacks grow down on the
// platforms this runs on), or 0 when the thread library cannot tell.
std::uintptr_t stackLimit()
{
    pthread_attr_t attributes;
    if (pthread_getattr_np(pthread_self(), &attributes) != 0)
        return 0;
    void* low = nullptr;
    std::size_t size = 0;
    const bool known = pthread_attr_getstack(&attributes, &low, &size) == 0;
    pthread_attr_destroy(&attributes);
    return known ? reinterpret_cast<std::uintptr_t>(low) : 0;
}

} // namespace

bool stackNearlyFull()
{
    thread_local const std::uintptr_t limit = stackLimit();
    // The frame's address, not a local's: a sanitizer may keep locals on a
    // stack of its own.
    const auto position = reinterpret_cast<std::uintptr_t>(__builtin_frame_address(0));
    return limit != 0 && position < limit + kReserve;
}

const QString& tooDeepForTheStack()
{
    static const QString text = QStringLiteral("comando SQL aninhado demais para a pilha desta linha de execução");
    return text;
}

void ensureStackHeadroom()
{
    if (stackNearlyFull())
        throw Error::oracle(36, tooDeepForTheStack());
}

} // namespace db::oracle
