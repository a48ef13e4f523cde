/*
 * Holds a password in one heap buffer of size + 1 bytes and zeroes it, terminator included, before
 * the buffer is freed or replaced. Moves hand over the buffer itself and leave the source empty.
 */
#include "platform/credentials/secret_text.h"

#include <cstring>
#include <utility>

namespace kovarel {

void wipe_bytes(std::span<char> bytes) {
    // Writes through a volatile pointer are observable behaviour: the compiler must keep them
    // even though the memory is about to be freed.
    volatile char* p = bytes.data();
    for (std::size_t i = 0; i < bytes.size(); ++i)
        p[i] = 0;
}

SecretText::SecretText(std::string_view text)
    : bytes_(std::make_unique<char[]>(text.size() + 1)), size_(text.size()) {
    std::memcpy(bytes_.get(), text.data(), text.size());
    bytes_[size_] = '\0';
}

SecretText::~SecretText() {
    wipe();
}

// The length is reset by hand: a moved unique_ptr becomes null by itself, but a plain copy of
// size_ would leave the source claiming bytes it no longer has.
SecretText::SecretText(SecretText&& other) noexcept
    : bytes_(std::move(other.bytes_)), size_(std::exchange(other.size_, 0)) {}

SecretText& SecretText::operator=(SecretText&& other) noexcept {
    if (this != &other) {
        // Needed first, since the assignment below frees the old buffer without zeroing it.
        wipe();
        bytes_ = std::move(other.bytes_);
        size_ = std::exchange(other.size_, 0);
    }
    return *this;
}

SecretText SecretText::duplicate() const {
    return SecretText(reveal());
}

std::string_view SecretText::reveal() const {
    if (!bytes_) return {};
    return {bytes_.get(), size_};
}

bool SecretText::same_as(std::string_view other) const {
    if (other.size() != size_) return false;
    unsigned char difference = 0;
    // Differences accumulate: "abc" against "abd" gives 0x63 ^ 0x64 = 0x07, which later equal
    // bytes cannot clear.
    for (std::size_t i = 0; i < size_; ++i)
        difference |= static_cast<unsigned char>(bytes_[i] ^ other[i]);
    return difference == 0;
}

void SecretText::wipe() {
    if (bytes_) wipe_bytes({bytes_.get(), size_ + 1});
    bytes_.reset();
    size_ = 0;
}

} // namespace kovarel
