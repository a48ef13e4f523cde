#pragma once
// The system's credential store, where the radio's network password is kept between sessions:
// the Secret Service (through libsecret) on Linux, the Credential Manager on Windows. One entry
// per radio account, named by the radio's host and the user of its network settings.
//
// Threads: every call may wait on another process (on Linux a D-Bus round trip, an unlock
// prompt), so call it from a worker thread, never from the GUI thread. Each call returns within
// the store's time limit: a store that does not answer in time counts as no store. Calls from
// several threads at once are allowed.
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "platform/credentials/secret_text.h"

namespace kovarel {

// One radio account: the radio's host name or address, and its network user.
struct CredentialKey {
    std::string host;
    std::string user;
};

// Why a call did not do what was asked.
enum class CredentialFailureKind {
    NoStore, // nothing answered: no session bus, no Secret Service, no answer in time
    Refused, // the store answered with an error (a locked collection, a denied prompt, …)
};

struct CredentialFailure {
    CredentialFailureKind kind = CredentialFailureKind::NoStore;
    std::string message; // the system's words (never the password), for the error output
};

// Done, or why not.
using CredentialResult = std::optional<CredentialFailure>;

// No entry for this account (not a failure).
struct NoCredential {};
using CredentialLookup = std::variant<SecretText, NoCredential, CredentialFailure>;

// How long one call may take: reaching the store, plus the operation itself (which may wait on
// an unlock prompt that the operator answers).
struct CredentialStoreLimits {
    std::chrono::milliseconds reach{3000};
    std::chrono::milliseconds operation{60000};
};

class CredentialStore {
  public:
    virtual ~CredentialStore() = default;
    // Whether a store answers at all (nothing is read or written); the failure otherwise.
    virtual CredentialResult answers() = 0;
    // Keeps `password` for `key`, replacing what was there.
    virtual CredentialResult store(const CredentialKey& key, const SecretText& password) = 0;
    // The password kept for `key`, NoCredential when there is none.
    virtual CredentialLookup lookup(const CredentialKey& key) = 0;
    // Removes what is kept for `key`; done also when nothing was there.
    virtual CredentialResult forget(const CredentialKey& key) = 0;
};

// The store of this system.
std::unique_ptr<CredentialStore> open_system_credential_store(CredentialStoreLimits limits = {});

// What the operator is told when nothing answers and the password lives only in this session.
inline constexpr std::string_view no_credential_store_text =
    "Aucun trousseau disponible : le mot de passe ne sera pas mémorisé";

} // namespace kovarel
