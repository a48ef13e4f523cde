/*
 * Turns a connection request into a running session: the caller gets a port at once, while a
 * detached thread looks up the password and then runs the session to its end. Both sides share one
 * pipe, and a failure to log in or even to start the thread is reported through it. The keeper's
 * lock is held for a lookup or a removal, not while the session runs.
 */
#include "comm/network/network_link.h"

#include <system_error>
#include <thread>

#include "comm/network/network_civ_port.h"

namespace kovarel::net {

SharedPasswordKeeper::Found SharedPasswordKeeper::find(const CredentialKey& key, SecretText typed) {
    std::lock_guard lock(mutex_);
    Found found;
    if (!typed.empty()) {
        // What the operator has just typed wins over what was kept, and replaces it.
        PasswordKeeper::Kept kept = keeper_.remember(key, typed.duplicate());
        found.notice = std::move(kept.notice);
        found.password = std::move(typed);
        return found;
    }
    PasswordKeeper::Recalled recalled = keeper_.recall(key);
    found.notice = std::move(recalled.notice);
    if (recalled.password) found.password = std::move(*recalled.password);
    return found;
}

void SharedPasswordKeeper::forget_refused(const CredentialKey& key) {
    std::lock_guard lock(mutex_);
    // Ignorable: a store that cannot forget keeps a password the next connect is refused again,
    // which says so; the run's own copy is gone whatever the store answers.
    (void)keeper_.forget(key);
}

void run_network_link(NetworkLinkRequest request, SharedPasswordKeeper& keeper,
                      const std::function<void(std::string)>& notice,
                      const std::function<void(NetworkSessionConfig)>& run_session, CivPipe& pipe) {
    // Built before host and user are moved into the config, because the key is needed again once
    // the session is over.
    const CredentialKey key{request.host, request.user};
    SharedPasswordKeeper::Found found = keeper.find(key, std::move(request.typed_password));
    if (found.notice && notice) notice(*found.notice);
    if (found.password.empty()) {
        // The session is not run on this path, so the failure and the end of the pipe both have to
        // be set here.
        pipe.set_failed({SessionFailureKind::NoPassword, no_password_text, {}});
        pipe.set_ended();
        return;
    }
    NetworkSessionConfig config;
    config.host = std::move(request.host);
    config.control_port = request.control_port;
    config.user = std::move(request.user);
    config.password = std::move(found.password);
    run_session(std::move(config));
    // Read only after the session has returned. A lost network or a held session leaves the kept
    // password alone; only refused credentials drop it.
    const SessionOutcome outcome = pipe.outcome();
    const auto* failure = std::get_if<SessionFailure>(&outcome);
    if (failure && failure->kind == SessionFailureKind::BadCredentials) keeper.forget_refused(key);
}

NetworkLinkOpen open_network_link(NetworkLinkRequest request,
                                  std::shared_ptr<SharedPasswordKeeper> keeper,
                                  std::function<void(std::string)> notice) {
    auto pipe = std::make_shared<CivPipe>();
    try {
        // The thread is detached, so it owns copies of the keeper and pipe pointers and may
        // outlive the caller.
        std::thread([request = std::move(request), keeper, notice = std::move(notice),
                     pipe]() mutable {
            run_network_link(
                std::move(request), *keeper, notice,
                [&pipe](NetworkSessionConfig config) {
                    run_network_session(std::move(config), pipe);
                },
                *pipe);
        }).detach();
    } catch (const std::system_error& error) {
        // The port is still returned below, so the pipe is how the console learns that no thread
        // started.
        pipe->set_failed({SessionFailureKind::SocketError,
                          std::string("Impossible de démarrer la liaison : ") + error.what(),
                          {}});
        pipe->set_ended();
    }
    return {std::make_unique<NetworkCivPort>(pipe), pipe};
}

} // namespace kovarel::net
