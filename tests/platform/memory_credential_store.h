/*
 * Every call looks first at one shared failure setting and, while it is set, answers with that
 * failure and leaves the map alone, so entries outlive an outage that a test switches on and off.
 */
#pragma once
// A credential store held in the test's memory, which can be told to fail like a real one.
#include <map>
#include <optional>
#include <string>
#include <utility>

#include "platform/credentials/credential_store.h"

namespace kovarel {

class MemoryStore final : public CredentialStore {
  public:
    std::optional<CredentialFailure> failing;
    std::map<std::pair<std::string, std::string>, std::string> entries;

    CredentialResult answers() override { return failing; }
    CredentialResult store(const CredentialKey& key, const SecretText& password) override {
        if (failing) return failing;
        // Storing under the same host and user overwrites the earlier password.
        entries[{key.host, key.user}] = std::string(password.reveal());
        return std::nullopt;
    }
    CredentialLookup lookup(const CredentialKey& key) override {
        if (failing) return *failing;
        auto found = entries.find({key.host, key.user});
        if (found == entries.end()) return NoCredential{};
        return SecretText(found->second);
    }
    CredentialResult forget(const CredentialKey& key) override {
        if (failing) return failing;
        // Erasing an absent key does nothing, so forgetting twice still succeeds.
        entries.erase({key.host, key.user});
        return std::nullopt;
    }
};

} // namespace kovarel
