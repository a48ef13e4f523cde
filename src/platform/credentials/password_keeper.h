#pragma once
// Where the network link's password comes from: the system's credential store when one answers,
// otherwise the memory of this session only (the operator types it again next time), with the
// sentence that tells the operator why. Used from the link's worker thread, like the store.
#include <optional>
#include <string>

#include "platform/credentials/credential_store.h"

namespace kovarel {

class PasswordKeeper {
  public:
    explicit PasswordKeeper(CredentialStore& store) : store_(store) {}

    struct Kept {
        bool in_system_store = false;
        std::optional<std::string> notice; // for the operator when the store did not keep it
    };
    // Keeps the password the operator typed for this session, and in the system's store when
    // it takes it.
    Kept remember(const CredentialKey& key, SecretText password);

    struct Recalled {
        std::optional<SecretText> password; // none: ask the operator
        std::optional<std::string> notice;  // why it will not be kept, when the store failed
    };
    // This session's password for `key`, else the one in the system's store.
    Recalled recall(const CredentialKey& key);

    // Drops the password of `key` from this session and from the system's store.
    CredentialResult forget(const CredentialKey& key);

  private:
    CredentialStore& store_;
    std::optional<CredentialKey> session_key_;
    SecretText session_password_;
};

// The notice for a store that failed: the fixed sentence when none answers, else the store's
// own words.
std::string unkept_password_text(const CredentialFailure& failure);

} // namespace kovarel
