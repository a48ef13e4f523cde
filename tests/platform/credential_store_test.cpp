// The Secret Service store against a real Secret Service: with_private_keyring.sh starts one of
// this test's own (a private session bus, gnome-keyring in a temporary home) and hands over the
// password to use in KOVAREL_TEST_SECRET; afterwards it checks that the password appears in
// nothing this program printed and in no file of its temporary home.
#include "platform/credentials/credential_store.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace kovarel {
namespace {

std::string test_secret() {
    const char* secret = std::getenv("KOVAREL_TEST_SECRET");
    return secret ? secret : "";
}

// True when the lookup found exactly `expected`; never prints what it found.
bool holds(const CredentialLookup& found, std::string_view expected) {
    const auto* password = std::get_if<SecretText>(&found);
    return password && password->same_as(expected);
}

bool holds_nothing(const CredentialLookup& found) {
    return std::holds_alternative<NoCredential>(found);
}

std::string failure_text(const CredentialResult& result) {
    return result ? result->message : "";
}

// What another program sees under the schema's name and attributes (secret-tool, read here
// through a pipe and compared in memory).
std::string seen_by_secret_tool(const CredentialKey& key) {
    const std::string command = "secret-tool lookup xdg:schema org.kovarel.Kovarel.Network "
                                "application kovarel host '" +
                                key.host + "' user '" + key.user + "' 2>/dev/null";
    std::string out;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[256];
        std::size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
            out.append(buffer, n);
        pclose(pipe);
    }
    return out;
}

class SecretServiceStoreTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_NE(std::getenv("DBUS_SESSION_BUS_ADDRESS"), nullptr)
            << "run through with_private_keyring.sh";
        ASSERT_FALSE(secret.empty()) << "run through with_private_keyring.sh";
    }
    std::string secret = test_secret();
    // Limits far beyond what a loaded machine needs: this test is about what is kept.
    static constexpr CredentialStoreLimits patient{std::chrono::seconds(30),
                                                   std::chrono::seconds(30)};
    std::unique_ptr<CredentialStore> store = open_system_credential_store(patient);
};

TEST_F(SecretServiceStoreTest, AnswersWhenTheServiceRuns) {
    const auto failure = store->answers();
    EXPECT_FALSE(failure) << failure_text(failure);
}

TEST_F(SecretServiceStoreTest, WhatIsStoredComesBackUnderTheSchemasAttributesOnly) {
    const CredentialKey radio{"ic705.local", "operator"};
    const auto failure = store->store(radio, SecretText(secret));
    ASSERT_FALSE(failure) << failure_text(failure);

    EXPECT_TRUE(holds(store->lookup(radio), secret));
    EXPECT_TRUE(holds(open_system_credential_store(patient)->lookup(radio), secret));
    EXPECT_TRUE(seen_by_secret_tool(radio) == secret);

    const CredentialKey others[] = {{"ic705.local", "guest"},
                                    {"192.168.1.40", "operator"},
                                    {"ic705.local", "Operator"},
                                    {"ic705.local", ""}};
    for (const auto& other : others) {
        SCOPED_TRACE(other.host + " / " + other.user);
        EXPECT_TRUE(holds_nothing(store->lookup(other)));
    }
}

TEST_F(SecretServiceStoreTest, StoringAgainReplacesAndForgetRemovesOnlyThatAccount) {
    const CredentialKey radio{"192.168.1.50", "shack"};
    const CredentialKey neighbour{"192.168.1.51", "shack"};
    ASSERT_FALSE(store->store(radio, SecretText("first")));
    ASSERT_FALSE(store->store(radio, SecretText(secret)));
    ASSERT_FALSE(store->store(neighbour, SecretText("neighbour")));
    EXPECT_TRUE(holds(store->lookup(radio), secret));

    EXPECT_FALSE(store->forget(radio));
    EXPECT_TRUE(holds_nothing(store->lookup(radio)));
    EXPECT_TRUE(seen_by_secret_tool(radio).empty());
    EXPECT_TRUE(holds(store->lookup(neighbour), "neighbour"));
    // Nothing left to remove is still done.
    EXPECT_FALSE(store->forget(radio));
}

} // namespace
} // namespace kovarel
