// The in-memory password: its bytes come back as given, and are zeroed whenever a holder lets
// them go. The freeing is watched through this program's own array allocator, which looks at a
// block's bytes just before it is returned.
#include "platform/credentials/secret_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <new>
#include <ostream>
#include <string>
#include <vector>

namespace {

// The block being watched, and what it held when it was freed.
const void* watched_block = nullptr;
std::size_t watched_size = 0;
std::vector<char> bytes_at_free;

} // namespace

void* operator new[](std::size_t size) {
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete[](void* p) noexcept {
    if (p && p == watched_block) {
        const char* bytes = static_cast<const char*>(p);
        bytes_at_free.assign(bytes, bytes + watched_size);
        watched_block = nullptr;
    }
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    operator delete[](p);
}

namespace kovarel {
namespace {

// A password can be neither printed nor turned into a string by accident.
template <typename T>
concept Printable = requires(std::ostream& out, const T& value) {
    out << value;
};
static_assert(!Printable<SecretText>);
static_assert(!std::is_convertible_v<SecretText, std::string>);
static_assert(!std::is_convertible_v<SecretText, std::string_view>);
static_assert(!std::is_copy_constructible_v<SecretText>);
static_assert(!std::is_copy_assignable_v<SecretText>);

TEST(SecretText, GivesBackTheBytesItWasMadeFromWithATrailingNul) {
    for (std::string_view text : {"beer", "pässwörd 📻", "", "a\0b"}) {
        SecretText secret(text);
        EXPECT_EQ(secret.size(), text.size());
        EXPECT_TRUE(secret.same_as(text));
        EXPECT_EQ(secret.reveal().data()[text.size()], '\0');
        EXPECT_FALSE(secret.same_as(std::string(text) + "x"));
    }
    EXPECT_FALSE(SecretText("beer").same_as("bees"));
    EXPECT_TRUE(SecretText().empty());
}

TEST(SecretText, MovingLeavesTheSourceEmptyAndDuplicatingLeavesBoth) {
    SecretText first("radio-705");
    SecretText second(std::move(first));
    EXPECT_TRUE(first.empty());
    EXPECT_TRUE(second.same_as("radio-705"));
    SecretText third = second.duplicate();
    EXPECT_TRUE(second.same_as("radio-705"));
    EXPECT_TRUE(third.same_as("radio-705"));
    EXPECT_NE(second.reveal().data(), third.reveal().data());
}

// Every way a holder lets its bytes go.
struct LettingGo {
    const char* name;
    std::function<void(std::optional<SecretText>&)> act;
};

TEST(SecretText, ZeroesItsBytesWhenItLetsThemGo) {
    const LettingGo cases[] = {
        {"destroyed", [](std::optional<SecretText>& s) { s.reset(); }},
        {"replaced by another", [](std::optional<SecretText>& s) { *s = SecretText("other"); }},
        {"replaced by an empty one", [](std::optional<SecretText>& s) { *s = SecretText(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string_view text = "IC-9700 password";
        std::optional<SecretText> holder(std::in_place, text);
        watched_block = holder->reveal().data();
        watched_size = text.size() + 1;
        bytes_at_free.clear();
        c.act(holder);
        ASSERT_EQ(watched_block, nullptr) << "the block was not freed";
        ASSERT_EQ(bytes_at_free.size(), text.size() + 1);
        // Counted, not shown: a failure must not print the bytes it found.
        EXPECT_EQ(std::count(bytes_at_free.begin(), bytes_at_free.end(), '\0'),
                  static_cast<std::ptrdiff_t>(text.size() + 1));
    }
}

TEST(SecretText, WipeBytesZeroesACallersBuffer) {
    char field[] = "typed in the field";
    wipe_bytes({field, sizeof field});
    EXPECT_EQ(std::count(std::begin(field), std::end(field), '\0'),
              static_cast<std::ptrdiff_t>(sizeof field));
}

} // namespace
} // namespace kovarel
