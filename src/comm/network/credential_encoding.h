#pragma once
// The radio's obfuscation of the user name and password in login and conninfo packets: a
// position-dependent substitution over printable ASCII, sixteen characters at most. It hides
// nothing from anyone who has the table; the packets that carry it are treated as secret.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace kovarel::net {

using EncodedCredential = std::array<std::uint8_t, 16>;

// Characters past the sixteenth are cut; a character outside 0x20..0x7E encodes as 0x00 (the
// radio's table has no entry for it), which ends the field for the radio.
EncodedCredential encode_credential(std::string_view text);
// The inverse, up to the first zero byte; a byte outside the table ends the text.
std::string decode_credential(const EncodedCredential& encoded);

} // namespace kovarel::net
