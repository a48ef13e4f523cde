/*
 * Checks that encoding a credential gives the expected fixed bytes and that decoding them returns
 * the text. Known vectors pin the byte values, a sweep covers each printable character at each of
 * the 16 positions, and a last test covers text that is too long or holds a control character.
 */
#include <gtest/gtest.h>

#include "comm/network/credential_encoding.h"
#include "packet_bytes.h"

using namespace kovarel::net;
using kovarel::testing::packet_bytes;

namespace {

// Shorter input leaves the rest zero, so "beer" compares as four bytes and then zeros. The hex
// must not hold more bytes than the field.
EncodedCredential field(const std::string& hex) {
    const auto bytes = packet_bytes(hex);
    EncodedCredential out{};
    std::copy(bytes.begin(), bytes.end(), out.begin());
    return out;
}

} // namespace

TEST(CredentialEncoding, KnownVectorsEncodeAndDecodeBack) {
    struct Case {
        std::string text;
        std::string hex;
    };
    const std::vector<Case> cases{
        {"beer", "2B 3F 55 5C"},
        {"beerbeer", "2B 3F 55 5C 3F 25 77 58"},
        {std::string(16, '~'), "52 47 5D 4C 42 66 20 23 46 4E 57 45 3D 67 76 60"},
        {"", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(encode_credential(c.text), field(c.hex));
        EXPECT_EQ(decode_credential(field(c.hex)), c.text);
    }
}

TEST(CredentialEncoding, EveryPrintableCharacterAtEveryPositionComesBack) {
    for (int c = 0x20; c <= 0x7E; ++c) {
        for (std::size_t position = 0; position < 16; ++position) {
            std::string text(position, 'a');
            text.push_back(static_cast<char>(c));
            const auto encoded = encode_credential(text);
            // A zero byte marks the end of the text, so no character may encode to one.
            ASSERT_NE(encoded[position], 0) << c << " at " << position;
            ASSERT_EQ(decode_credential(encoded), text) << c << " at " << position;
        }
    }
}

TEST(CredentialEncoding, LongTextIsCutAtSixteenAndUnprintableEndsIt) {
    EXPECT_EQ(decode_credential(encode_credential("abcdefghijklmnopqrst")), "abcdefghijklmnop");
    const auto cut = encode_credential("ab\tcd");
    EXPECT_EQ(decode_credential(cut), "ab");
    EXPECT_EQ(cut[2], 0);
    EXPECT_EQ(cut[3], 0);
}
