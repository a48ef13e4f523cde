// Where the cache goes on Linux: $XDG_CACHE_HOME when it is an absolute path, else ~/.cache.
#include "platform/gui/fonts/cache_folder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace kovarel {
namespace {

void set_or_unset(const char* name, const char* value) {
    if (value != nullptr) {
        setenv(name, value, 1);
    } else {
        unsetenv(name);
    }
}

TEST(CacheFolderTest, FollowsTheXdgCacheHomeOrTheHomeFolder) {
    struct Case {
        const char* cache_home;
        const char* home;
        std::optional<std::string> folder;
    };
    const Case cases[] = {
        {"/var/cache/op", "/home/op", "/var/cache/op/kovarel"},
        {nullptr, "/home/op", "/home/op/.cache/kovarel"},
        {"", "/home/op", "/home/op/.cache/kovarel"},
        {"relative/cache", "/home/op", "/home/op/.cache/kovarel"},
        {"/var/cache/op", nullptr, "/var/cache/op/kovarel"},
        {nullptr, nullptr, std::nullopt},
        {"relative/cache", "also/relative", std::nullopt},
    };
    const char* saved_cache_home = std::getenv("XDG_CACHE_HOME");
    const char* saved_home = std::getenv("HOME");
    const std::optional<std::string> restore_cache_home =
        saved_cache_home ? std::optional<std::string>(saved_cache_home) : std::nullopt;
    const std::optional<std::string> restore_home =
        saved_home ? std::optional<std::string>(saved_home) : std::nullopt;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.cache_home ? c.cache_home : "(unset)") + " " +
                     (c.home ? c.home : "(unset)"));
        set_or_unset("XDG_CACHE_HOME", c.cache_home);
        set_or_unset("HOME", c.home);
        const std::optional<std::filesystem::path> folder = user_cache_folder();
        ASSERT_EQ(folder.has_value(), c.folder.has_value());
        if (folder) {
            EXPECT_EQ(folder->string(), *c.folder);
        }
    }
    set_or_unset("XDG_CACHE_HOME", restore_cache_home ? restore_cache_home->c_str() : nullptr);
    set_or_unset("HOME", restore_home ? restore_home->c_str() : nullptr);
}

} // namespace
} // namespace kovarel
