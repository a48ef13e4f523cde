#pragma once
// The console's way onto the radio's network port: the password is found (the one just typed,
// else the one this session or the system's credential store keeps for the account) and the
// session run, both on a thread of their own, since the store may wait on another process.
// The port it gives at once carries the session's CI-V stream to the link worker.
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "comm/network/civ_pipe.h"
#include "comm/network/network_session.h"
#include "platform/credentials/password_keeper.h"
#include "platform/serial_port.h"

namespace kovarel::net {

struct NetworkLinkRequest {
    std::string host;
    std::uint16_t control_port = 50001;
    std::string user;
    SecretText typed_password; // empty: the one kept for (host, user)
};

struct NetworkLinkOpen {
    std::unique_ptr<SerialPort> port;
    std::shared_ptr<CivPipe> pipe; // the session's outcome, read by the console
};

// One keeper for the whole run of the program: the passwords it keeps in memory outlive each
// connection. Its calls are taken one at a time, whichever connection's thread makes them.
class SharedPasswordKeeper {
  public:
    explicit SharedPasswordKeeper(std::unique_ptr<CredentialStore> store)
        : store_(std::move(store)), keeper_(*store_) {}

    // The password to log in with, and the notice for the operator when it will not be kept.
    struct Found {
        SecretText password; // empty: none known
        std::optional<std::string> notice;
    };
    Found find(const CredentialKey& key, SecretText typed);
    // Drops a password the radio refused, from this run and from the system's store, so the
    // next connect asks for it instead of failing again with it.
    void forget_refused(const CredentialKey& key);

  private:
    std::mutex mutex_;
    std::unique_ptr<CredentialStore> store_;
    PasswordKeeper keeper_;
};

// Finds the password, then runs the session, on a detached thread; `notice` receives, from that
// thread, why the password will not be kept. With no password the session fails as NoPassword.
NetworkLinkOpen open_network_link(NetworkLinkRequest request,
                                  std::shared_ptr<SharedPasswordKeeper> keeper,
                                  std::function<void(std::string)> notice);

// The thread's work, for the caller's own thread: the password, then the session to its end.
void run_network_link(NetworkLinkRequest request, SharedPasswordKeeper& keeper,
                      const std::function<void(std::string)>& notice,
                      const std::function<void(NetworkSessionConfig)>& run_session, CivPipe& pipe);

} // namespace kovarel::net
