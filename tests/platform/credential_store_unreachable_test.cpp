// The Secret Service store when nothing answers: no session bus address, an address where no
// bus listens, and a bus socket that takes the connection but never speaks. Every call must
// come back as "no store" (the silent one once its time limit has passed) instead of waiting.
// A hang here is caught by the test's time limit in CTest.
#include "platform/credentials/credential_store.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>

namespace kovarel {
namespace {

// A folder of this test's own, the session's runtime folder while it lasts (so that the
// default bus socket under it does not exist).
class ScratchRuntime {
  public:
    ScratchRuntime() {
        std::string pattern = std::filesystem::temp_directory_path() / "kovarel-nobus-XXXXXX";
        path_ = ::mkdtemp(pattern.data());
        ::setenv("XDG_RUNTIME_DIR", path_.c_str(), 1);
        ::unsetenv("DISPLAY"); // no X11 autolaunch of a bus
        ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
    }
    ~ScratchRuntime() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    const std::filesystem::path& path() const { return path_; }

  private:
    std::filesystem::path path_;
};

// A UNIX socket that listens but never accepts: the connection is queued by the kernel, and
// the client's first message waits for an answer forever.
class SilentSocket {
  public:
    explicit SilentSocket(const std::filesystem::path& path) {
        fd_ = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
        bound_ = fd_ >= 0 &&
                 ::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
                 ::listen(fd_, 8) == 0;
    }
    ~SilentSocket() {
        if (fd_ >= 0) ::close(fd_);
    }
    bool bound() const { return bound_; }

  private:
    int fd_ = -1;
    bool bound_ = false;
};

std::string bus_address(const std::filesystem::path& socket) {
    return "unix:path=" + socket.string();
}

// One call of the store, reduced to its failure (none when it did what was asked).
struct StoreCall {
    const char* name;
    std::function<std::optional<CredentialFailure>(CredentialStore&)> call;
};

const CredentialKey radio{"192.168.1.40", "operator"};

const StoreCall store_calls[] = {
    {"answers", [](CredentialStore& s) { return s.answers(); }},
    {"store", [](CredentialStore& s) { return s.store(radio, SecretText("beer")); }},
    {"lookup",
     [](CredentialStore& s) -> std::optional<CredentialFailure> {
         auto found = s.lookup(radio);
         if (auto* failure = std::get_if<CredentialFailure>(&found)) return *failure;
         return std::nullopt;
     }},
    {"forget", [](CredentialStore& s) { return s.forget(radio); }},
};

void expect_no_store_from_every_call(CredentialStore& store, const char* expected_message) {
    for (const auto& c : store_calls) {
        SCOPED_TRACE(c.name);
        const auto failure = c.call(store);
        ASSERT_TRUE(failure);
        EXPECT_EQ(failure->kind, CredentialFailureKind::NoStore) << failure->message;
        EXPECT_FALSE(failure->message.empty());
        if (expected_message) {
            EXPECT_EQ(failure->message, expected_message);
        }
    }
}

TEST(CredentialStoreUnreachable, NoBusAddressMeansNoStore) {
    ScratchRuntime runtime;
    auto store = open_system_credential_store();
    expect_no_store_from_every_call(*store, nullptr);
}

TEST(CredentialStoreUnreachable, AnAddressWhereNoBusListensMeansNoStore) {
    ScratchRuntime runtime;
    ::setenv("DBUS_SESSION_BUS_ADDRESS", bus_address(runtime.path() / "no-bus").c_str(), 1);
    auto store = open_system_credential_store();
    expect_no_store_from_every_call(*store, nullptr);
}

TEST(CredentialStoreUnreachable, ABusThatNeverAnswersMeansNoStoreOnceTheLimitHasPassed) {
    ScratchRuntime runtime;
    SilentSocket silent(runtime.path() / "silent-bus");
    ASSERT_TRUE(silent.bound());
    ::setenv("DBUS_SESSION_BUS_ADDRESS", bus_address(runtime.path() / "silent-bus").c_str(), 1);
    auto store = open_system_credential_store(
        {std::chrono::milliseconds(200), std::chrono::milliseconds(200)});
    expect_no_store_from_every_call(*store, "le trousseau ne répond pas");
}

} // namespace
} // namespace kovarel
