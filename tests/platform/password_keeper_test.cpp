// Where the network password is kept: the system's store when it takes it, else this session's
// memory, with the sentence that tells the operator why.
#include "memory_credential_store.h"
#include "platform/credentials/password_keeper.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace kovarel {
namespace {

const CredentialKey radio{"192.168.1.40", "operator"};

// The comparison stays inside the password object, so a failed expectation prints only true or
// false. Nothing recalled and a different password both give false.
bool recalled_as(const PasswordKeeper::Recalled& recalled, std::string_view expected) {
    return recalled.password && recalled.password->same_as(expected);
}

TEST(PasswordKeeper, AStoreThatTakesThePasswordKeepsItForTheNextSession) {
    MemoryStore store;
    // This keeper is a temporary, gone at the end of the statement, so whatever the next one
    // recalls has come through the store.
    const auto kept = PasswordKeeper(store).remember(radio, SecretText("beer"));
    EXPECT_TRUE(kept.in_system_store);
    EXPECT_FALSE(kept.notice);

    PasswordKeeper next_session(store);
    const auto recalled = next_session.recall(radio);
    EXPECT_TRUE(recalled_as(recalled, "beer"));
    EXPECT_FALSE(recalled.notice);
    // Each of these two lookups changes one half of the key, so a match on the host alone or the
    // user alone would show here.
    EXPECT_FALSE(next_session.recall({"192.168.1.41", "operator"}).password);
    EXPECT_FALSE(next_session.recall({"192.168.1.40", "guest"}).password);
}

TEST(PasswordKeeper, WithoutAStoreThePasswordLivesForThisSessionOnlyAndTheOperatorIsTold) {
    struct Case {
        CredentialFailure failure;
        std::string notice;
    };
    // NoStore gets a fixed sentence that leaves out the store's own message, while Refused puts
    // that message between the brackets.
    const Case cases[] = {
        {{CredentialFailureKind::NoStore, "Cannot autolaunch D-Bus without X11 $DISPLAY"},
         "Aucun trousseau disponible : le mot de passe ne sera pas mémorisé"},
        {{CredentialFailureKind::Refused, "Cannot create an item in a locked collection"},
         "Trousseau indisponible (Cannot create an item in a locked collection) : le mot de "
         "passe ne sera pas mémorisé"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.failure.message);
        MemoryStore store;
        store.failing = c.failure;
        PasswordKeeper session(store);
        const auto kept = session.remember(radio, SecretText("beer"));
        EXPECT_FALSE(kept.in_system_store);
        EXPECT_EQ(kept.notice, c.notice);
        // The store is still failing, so the password can only come from what this keeper
        // remembered itself.
        EXPECT_TRUE(recalled_as(session.recall(radio), "beer"));
        EXPECT_FALSE(session.recall({"192.168.1.41", "operator"}).password);

        // A second keeper on the same failing store has no such memory: it finds no password, but
        // gives the same notice.
        const auto next = PasswordKeeper(store).recall(radio);
        EXPECT_FALSE(next.password);
        EXPECT_EQ(next.notice, c.notice);
    }
}

TEST(PasswordKeeper, NothingKeptAnywhereMeansAskWithoutANotice) {
    MemoryStore store;
    // The store works and is merely empty, which must not be reported like a store that fails.
    const auto recalled = PasswordKeeper(store).recall(radio);
    EXPECT_FALSE(recalled.password);
    EXPECT_FALSE(recalled.notice);
}

TEST(PasswordKeeper, ATypedPasswordReplacesTheStoredOneAndForgetDropsItEverywhere) {
    MemoryStore store;
    PasswordKeeper(store).remember(radio, SecretText("old"));
    PasswordKeeper session(store);
    EXPECT_TRUE(recalled_as(session.recall(radio), "old"));
    session.remember(radio, SecretText("new"));
    EXPECT_TRUE(recalled_as(session.recall(radio), "new"));
    // Asking a fresh keeper as well shows that the store was updated, not just the session's own
    // copy.
    EXPECT_TRUE(recalled_as(PasswordKeeper(store).recall(radio), "new"));

    EXPECT_FALSE(session.forget(radio));
    EXPECT_FALSE(session.recall(radio).password);
    EXPECT_FALSE(PasswordKeeper(store).recall(radio).password);
}

} // namespace
} // namespace kovarel
