// Loading and unloading the library registers and releases the web-service
// contracts without touching the network.
//
// This program defines socket, connect and getaddrinfo itself and exports
// them: the dynamic linker binds every later-loaded library's calls (the
// plug-in's, Qt's) to the executable's definitions first, so each attempt is
// counted before it is passed on to the C library. Unlike running in a
// network namespace, this also sees attempts that would fail quietly.

#include "host/Library.h"
#include "host/R52304_KX81207.h"
#include "services/Contracts.h"

#include "platform/db/Error.h"
#include "tests/support/QtTestApp.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <dlfcn.h>
#include <netdb.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

std::atomic<int> g_networkCalls{0};

template <class Fn>
Fn next(const char* name)
{
    return reinterpret_cast<Fn>(dlsym(RTLD_NEXT, name));
}

} // namespace

extern "C" {

__attribute__((visibility("default"))) int socket(int domain, int type, int protocol)
{
    ++g_networkCalls;
    static const auto real = next<int (*)(int, int, int)>("socket");
    return real(domain, type, protocol);
}

__attribute__((visibility("default"))) int connect(int fd, const struct sockaddr* address, socklen_t length)
{
    ++g_networkCalls;
    static const auto real = next<int (*)(int, const struct sockaddr*, socklen_t)>("connect");
    return real(fd, address, length);
}

__attribute__((visibility("default"))) int getaddrinfo(const char* node, const char* service,
                                                       const struct addrinfo* hints, struct addrinfo** result)
{
    ++g_networkCalls;
    static const auto real =
        next<int (*)(const char*, const char*, const struct addrinfo*, struct addrinfo**)>("getaddrinfo");
    return real(node, service, hints, result);
}

} // extern "C"

namespace {

// The counters only mean something if the dynamic linker really resolves
// these names to this program.
void expectCallsAreCounted()
{
    ASSERT_EQ(dlsym(RTLD_DEFAULT, "socket"), reinterpret_cast<void*>(&socket));
    ASSERT_EQ(dlsym(RTLD_DEFAULT, "connect"), reinterpret_cast<void*>(&connect));
    ASSERT_EQ(dlsym(RTLD_DEFAULT, "getaddrinfo"), reinterpret_cast<void*>(&getaddrinfo));
    const int before = g_networkCalls;
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    close(fd);
    ASSERT_EQ(g_networkCalls, before + 1);
}

class OfflineLoad : public ::testing::Test {
protected:
    void SetUp() override
    {
        testsupport::qtApp();
        // Keep the user's own settings file out of the test.
        qputenv("VELTA_SETTINGS", dir.filePath("none.ini").toUtf8());
        expectCallsAreCounted();
    }

    QTemporaryDir dir;
};

TEST_F(OfflineLoad, ThePlugInLoadsAndUnloadsTwiceWithoutANetworkCall)
{
    g_networkCalls = 0;
    for (int round = 0; round < 2; ++round) {
        void* library = dlopen(VELTA_PLUGIN_PATH, RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(library, nullptr) << dlerror();
        auto libExit = reinterpret_cast<LibExitFn>(dlsym(library, "LibExit"));
        ASSERT_NE(libExit, nullptr);
        libExit();
        ASSERT_EQ(dlclose(library), 0) << dlerror();
        ASSERT_EQ(dlopen(VELTA_PLUGIN_PATH, RTLD_NOW | RTLD_NOLOAD), nullptr) << "still loaded after dlclose";
    }
    EXPECT_EQ(g_networkCalls, 0);
}

TEST_F(OfflineLoad, TheLoadStepRegistersEveryContractAndALaterLoadTheSameSet)
{
    auto noOwnConnection = [](const db::Database&) -> std::unique_ptr<db::Connection> {
        throw db::Error(QStringLiteral("ORA-12541: TNS:não há listener"), 12541);
    };
    g_networkCalls = 0;
    std::size_t interfaces = 0;
    std::size_t types = 0;
    for (int round = 0; round < 2; ++round) {
        host::Library lib(DeploymentSettings{}, noOwnConnection, dir.path());
        const soap::Runtime& runtime = lib.soapRuntime();
        EXPECT_EQ(runtime.interfaces.size(), 16u);
        EXPECT_EQ(runtime.interfaces.named("ISMP").size(), 2u);
        EXPECT_GT(runtime.types.size(), 0u);
        EXPECT_EQ(lib.contracts().camposBoleto().titulo.size(), 59u);
        if (round == 0) {
            interfaces = runtime.interfaces.size();
            types = runtime.types.size();
        } else {
            EXPECT_EQ(runtime.interfaces.size(), interfaces);
            EXPECT_EQ(runtime.types.size(), types);
        }
        lib.LibExit();
    }
    EXPECT_EQ(g_networkCalls, 0);
}

} // namespace
