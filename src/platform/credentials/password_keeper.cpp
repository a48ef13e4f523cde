/*
 * Puts a one-entry session cache in front of the credential store: recall answers from it when
 * host and user both match, and otherwise asks the store and caches what it finds. A store failure
 * reaches the operator as a notice, except in forget, which returns the failure itself.
 */
#include "platform/credentials/password_keeper.h"

#include <utility>

namespace kovarel {
namespace {

bool same_key(const CredentialKey& a, const CredentialKey& b) {
    return a.host == b.host && a.user == b.user;
}

} // namespace

std::string unkept_password_text(const CredentialFailure& failure) {
    if (failure.kind == CredentialFailureKind::NoStore)
        return std::string(no_credential_store_text);
    return "Trousseau indisponible (" + failure.message +
           ") : le mot de passe ne sera pas mémorisé";
}

PasswordKeeper::Kept PasswordKeeper::remember(const CredentialKey& key, SecretText password) {
    Kept kept;
    // Must come before the move below, which empties `password`. A failure only sets the notice:
    // the session keeps the password either way.
    if (auto failure = store_.store(key, password))
        kept.notice = unkept_password_text(*failure);
    else
        kept.in_system_store = true;
    // There is one slot, so remembering a second account displaces the first from the session.
    session_key_ = key;
    session_password_ = std::move(password);
    return kept;
}

PasswordKeeper::Recalled PasswordKeeper::recall(const CredentialKey& key) {
    Recalled recalled;
    if (session_key_ && same_key(*session_key_, key)) {
        recalled.password = session_password_.duplicate();
        return recalled;
    }
    auto found = store_.lookup(key);
    if (auto* password = std::get_if<SecretText>(&found)) {
        session_key_ = key;
        // Duplicated before the move below empties the found password.
        session_password_ = password->duplicate();
        recalled.password = std::move(*password);
    } else if (auto* failure = std::get_if<CredentialFailure>(&found)) {
        recalled.notice = unkept_password_text(*failure);
    }
    // When the store has no entry, both fields are still empty here.
    return recalled;
}

CredentialResult PasswordKeeper::forget(const CredentialKey& key) {
    if (session_key_ && same_key(*session_key_, key)) {
        session_key_.reset();
        session_password_ = SecretText();
    }
    return store_.forget(key);
}

} // namespace kovarel
