#pragma once
// A password held in memory: its bytes are zeroed when it goes (destroyed, moved from, or
// replaced), it is never copied behind the holder's back, and it cannot be printed — there is
// no operator<<, no conversion to std::string, and a test framework that prints values it does
// not know sees only a pointer and a length.
#include <cstddef>
#include <iosfwd>
#include <memory>
#include <span>
#include <string_view>

namespace kovarel {

class SecretText {
  public:
    SecretText() = default;
    explicit SecretText(std::string_view text);
    ~SecretText();
    SecretText(SecretText&& other) noexcept;
    SecretText& operator=(SecretText&& other) noexcept;
    SecretText(const SecretText&) = delete;
    SecretText& operator=(const SecretText&) = delete;

    // A second holder of the same bytes, for a caller that must hand one to another thread and
    // keep its own; spelled out so that no copy happens unseen.
    SecretText duplicate() const;

    bool empty() const { return size_ == 0; }
    std::size_t size() const { return size_; }
    // The bytes (followed by a NUL, for C interfaces), for the one call that hands them on: the
    // credential store, the login encoding. The view dies with this object; never print it.
    std::string_view reveal() const;
    // Same bytes, compared without stopping at the first difference.
    bool same_as(std::string_view other) const;

    friend std::ostream& operator<<(std::ostream&, const SecretText&) = delete;

  private:
    void wipe();
    std::unique_ptr<char[]> bytes_;
    std::size_t size_ = 0;
};

// Zeroes memory in a way the optimiser may not drop, for a caller's own buffer that held a
// password (an input field, a decoded packet).
void wipe_bytes(std::span<char> bytes);

} // namespace kovarel
