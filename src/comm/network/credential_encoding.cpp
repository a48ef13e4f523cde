/*
 * Turns a user name or password into the sixteen-byte field the radio expects, and back. Each
 * character is shifted by its position, wrapped within printable ASCII and looked up in a fixed
 * table; decoding uses a reverse table built at compile time, then undoes the shift. Zero never
 * occurs in the table, so it serves as both padding and end mark.
 */
#include "comm/network/credential_encoding.h"

namespace kovarel::net {
namespace {

constexpr std::uint8_t first_printable = 0x20;
constexpr std::uint8_t last_printable = 0x7E;

// The substitution, indexed by (character + position) folded into 0x20..0x7E.
constexpr std::array<std::uint8_t, 95> substitution{
    0x47, 0x5D, 0x4C, 0x42, 0x66, 0x20, 0x23, 0x46, 0x4E, 0x57, 0x45, 0x3D, 0x67, 0x76, 0x60, 0x41,
    0x62, 0x39, 0x59, 0x2D, 0x68, 0x7E, 0x7C, 0x65, 0x7D, 0x49, 0x29, 0x72, 0x73, 0x78, 0x21, 0x6E,
    0x5A, 0x5E, 0x4A, 0x3E, 0x71, 0x2C, 0x2A, 0x54, 0x3C, 0x3A, 0x63, 0x4F, 0x43, 0x75, 0x27, 0x79,
    0x5B, 0x35, 0x70, 0x48, 0x6B, 0x56, 0x6F, 0x34, 0x32, 0x6C, 0x30, 0x61, 0x6D, 0x7B, 0x2F, 0x4B,
    0x64, 0x38, 0x2B, 0x2E, 0x50, 0x40, 0x3F, 0x55, 0x33, 0x37, 0x25, 0x77, 0x24, 0x26, 0x74, 0x6A,
    0x28, 0x53, 0x4D, 0x69, 0x22, 0x5C, 0x44, 0x31, 0x36, 0x58, 0x3B, 0x7A, 0x51, 0x5F, 0x52};

// Entries left at zero mean that the byte isn't in the substitution; decode_credential relies on
// this to stop.
constexpr std::array<std::uint8_t, 256> inverse_substitution() {
    std::array<std::uint8_t, 256> inverse{};
    for (std::size_t i = 0; i < substitution.size(); ++i)
        inverse[substitution[i]] = static_cast<std::uint8_t>(first_printable + i);
    return inverse;
}
constexpr auto inverse = inverse_substitution();

// With 95 entries, all in range and none repeated, every printable byte must occur, so each has
// exactly one inverse.
constexpr bool substitution_is_a_permutation() {
    std::array<bool, 256> seen{};
    for (auto b : substitution) {
        if (b < first_printable || b > last_printable || seen[b]) return false;
        seen[b] = true;
    }
    return true;
}
static_assert(substitution_is_a_permutation(), "every printable byte appears once");

} // namespace

EncodedCredential encode_credential(std::string_view text) {
    EncodedCredential out{};
    for (std::size_t i = 0; i < out.size() && i < text.size(); ++i) {
        const auto c = static_cast<std::uint8_t>(text[i]);
        // Stopping leaves this byte and the rest of the field zero.
        if (c < first_printable || c > last_printable) break;
        unsigned p = c + static_cast<unsigned>(i);
        // Wraps past 0x7E to 0x20: '~' at position 1 gives 127, and 32 + 127 % 127 = 32.
        if (p > last_printable) p = first_printable + p % (last_printable + 1);
        out[i] = substitution[p - first_printable];
    }
    return out;
}

std::string decode_credential(const EncodedCredential& encoded) {
    std::string text;
    for (std::size_t i = 0; i < encoded.size() && encoded[i] != 0; ++i) {
        const std::uint8_t p = inverse[encoded[i]];
        if (p == 0) break;
        int c = p - static_cast<int>(i);
        // Undoes the wrap: 32 at position 1 gives 31, and adding 95 restores 126, '~'.
        if (c < first_printable) c += last_printable + 1 - first_printable;
        text.push_back(static_cast<char>(c));
    }
    return text;
}

} // namespace kovarel::net
