// The network link's password before its session: the one just typed (kept in the system's
// store when it takes it), else the one this run or the store keeps, else none and the
// operator is asked; with the notice when the store keeps nothing.
#include "comm/network/network_link.h"

#include <gtest/gtest.h>

#include "memory_credential_store.h"

namespace kovarel::net {
namespace {

struct PasswordCase {
    const char* name;
    std::optional<std::string> in_store;
    bool store_fails;
    std::string typed;
    std::optional<std::string> logged_in_with; // none: no session, the operator is asked
    std::optional<std::string> stored_after;
    bool notice;
};

void PrintTo(const PasswordCase& c, std::ostream* out) {
    *out << c.name;
}

class NetworkLinkPassword : public testing::TestWithParam<PasswordCase> {
  protected:
    // One connect: what the session was given, if it ran.
    std::optional<NetworkSessionConfig> connect(SharedPasswordKeeper& keeper, std::string typed) {
        NetworkLinkRequest request{"192.168.1.40", 50001, "f4abc", SecretText(typed)};
        std::optional<NetworkSessionConfig> ran;
        run_network_link(
            std::move(request), keeper, [this](std::string text) { notices.push_back(text); },
            [&ran](NetworkSessionConfig config) { ran = std::move(config); }, pipe);
        return ran;
    }
    std::vector<std::string> notices;
    CivPipe pipe;
};

TEST_P(NetworkLinkPassword, ComesFromTheOperatorTheRunOrTheStore) {
    const PasswordCase& c = GetParam();
    auto owned = std::make_unique<MemoryStore>();
    MemoryStore& store = *owned;
    if (c.in_store) store.entries[{"192.168.1.40", "f4abc"}] = *c.in_store;
    if (c.store_fails) store.failing = CredentialFailure{CredentialFailureKind::NoStore, "absent"};
    SharedPasswordKeeper keeper(std::move(owned));

    const std::optional<NetworkSessionConfig> ran = connect(keeper, c.typed);
    ASSERT_EQ(ran.has_value(), c.logged_in_with.has_value());
    if (ran) {
        EXPECT_TRUE(ran->password.same_as(*c.logged_in_with));
        EXPECT_EQ(ran->host, "192.168.1.40");
        EXPECT_EQ(ran->control_port, 50001);
        EXPECT_EQ(ran->user, "f4abc");
        EXPECT_TRUE(std::holds_alternative<std::monostate>(pipe.outcome()));
    } else {
        const SessionOutcome outcome = pipe.outcome();
        const auto* failure = std::get_if<SessionFailure>(&outcome);
        ASSERT_TRUE(failure);
        EXPECT_EQ(failure->kind, SessionFailureKind::NoPassword);
        EXPECT_EQ(failure->text, no_password_text);
    }
    store.failing.reset();
    const auto entry = store.entries.find({"192.168.1.40", "f4abc"});
    EXPECT_EQ(entry == store.entries.end() ? std::nullopt : std::optional(entry->second),
              c.stored_after);
    EXPECT_EQ(notices, c.notice ? std::vector<std::string>{std::string(no_credential_store_text)}
                                : std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(
    Table, NetworkLinkPassword,
    testing::Values(
        PasswordCase{"TypedIsStoredAndUsed", std::nullopt, false, "beer", "beer", "beer", false},
        PasswordCase{"TypedReplacesTheStored", "old", false, "new", "new", "new", false},
        PasswordCase{"StoredIsUsedWhenNoneIsTyped", "kept", false, "", "kept", "kept", false},
        PasswordCase{"NoneTypedNoneStoredAsksTheOperator", std::nullopt, false, "", std::nullopt,
                     std::nullopt, false},
        PasswordCase{"NoStoreTypedIsUsedAndTheOperatorTold", std::nullopt, true, "beer", "beer",
                     std::nullopt, true},
        PasswordCase{"NoStoreNoneTypedAsksTheOperatorAndSaysWhy", "kept", true, "", std::nullopt,
                     "kept", true}),
    [](const testing::TestParamInfo<PasswordCase>& info) { return std::string(info.param.name); });

// With no store, what was typed at the first connect serves the next ones of this run.
TEST(NetworkLinkPasswordWithoutAStore, TypedOnceServesTheRun) {
    auto owned = std::make_unique<MemoryStore>();
    owned->failing = CredentialFailure{CredentialFailureKind::NoStore, "absent"};
    SharedPasswordKeeper keeper(std::move(owned));
    const auto run_with = [&keeper](std::string typed) {
        CivPipe pipe;
        std::optional<NetworkSessionConfig> ran;
        run_network_link(
            {"192.168.1.40", 50001, "f4abc", SecretText(typed)}, keeper, {},
            [&ran](NetworkSessionConfig config) { ran = std::move(config); }, pipe);
        return ran;
    };
    ASSERT_TRUE(run_with("beer"));
    const auto second = run_with("");
    ASSERT_TRUE(second);
    EXPECT_TRUE(second->password.same_as("beer"));
}

// A password the radio refuses is dropped from the run and from the store, typed or kept, so the
// next connect asks for it; a session that ends any other way leaves it kept.
TEST(NetworkLinkPasswordRefused, IsForgottenAndTheNextConnectAsks) {
    struct Ending {
        const char* name;
        std::optional<SessionFailureKind> failure; // none: the session ran and ended
        bool kept_after;
    };
    const Ending endings[] = {
        {"refused", SessionFailureKind::BadCredentials, false},
        {"radio held by another client", SessionFailureKind::Busy, true},
        {"network lost", SessionFailureKind::Lost, true},
        {"ended by the operator", std::nullopt, true},
    };
    for (const Ending& ending : endings) {
        for (const std::string typed : {"", "typed"}) {
            SCOPED_TRACE(std::string(ending.name) + (typed.empty() ? ", kept" : ", typed"));
            auto owned = std::make_unique<MemoryStore>();
            MemoryStore& store = *owned;
            store.entries[{"192.168.1.40", "f4abc"}] = "kept";
            SharedPasswordKeeper keeper(std::move(owned));
            const auto connect = [&keeper, &ending](std::string with) {
                CivPipe pipe;
                bool ran = false;
                run_network_link(
                    {"192.168.1.40", 50001, "f4abc", SecretText(with)}, keeper, {},
                    [&](NetworkSessionConfig) {
                        ran = true;
                        if (ending.failure) pipe.set_failed({*ending.failure, "refus", {}});
                        pipe.set_ended();
                    },
                    pipe);
                return ran;
            };
            ASSERT_TRUE(connect(typed));
            EXPECT_EQ(store.entries.count({"192.168.1.40", "f4abc"}), ending.kept_after ? 1u : 0u);
            EXPECT_EQ(connect(""), ending.kept_after) << "the next connect without typing";
        }
    }
}

} // namespace
} // namespace kovarel::net
