// The CW keyer's substitutions, serial number and correspondent rule.
#include <gtest/gtest.h>

#include "gui/cw_keyer/cw_keyer_rules.h"

namespace kovarel {

TEST(CwKeyerMacros, SubstitutionsPutInTheirValues) {
    struct Case {
        const char* macro;
        std::uint32_t serial;
        const char* expanded;
        // Tells the caller whether the number was sent, and so whether it has to move on.
        bool used_serial;
    };
    // Every occurrence is replaced, so serial 42 gives "042" twice in one macro. Names must match
    // exactly: {call}, {MY CALL} and a lone brace stay as written.
    const Case cases[] = {
        {"CQ CQ DE {MYCALL} {MYCALL} K", 1, "CQ CQ DE F4KOV F4KOV K", false},
        {"{CALL} {RST} {NR}", 7, "DL1ABC 5NN 007", true},
        {"{NR}", 1234, "1234", true},
        {"{CALL}{CALL}", 1, "DL1ABCDL1ABC", false},
        {"{call} {MY CALL} {", 1, "{call} {MY CALL} {", false},
        {"NR {NR} {NR}", 42, "NR 042 042", true},
        {"", 1, "", false},
    };
    for (const Case& c : cases) {
        const CwExpansion out = expand_cw_macro(c.macro, {"F4KOV", "DL1ABC", "5NN", c.serial});
        EXPECT_EQ(out.text, c.expanded) << c.macro;
        EXPECT_EQ(out.used_serial, c.used_serial) << c.macro;
    }
}

// Three digits are a minimum: 1 is padded to "001", while 1000 keeps its four digits.
TEST(CwKeyerMacros, SerialIsThreeDigits) {
    EXPECT_EQ(cw_serial_text(1), "001");
    EXPECT_EQ(cw_serial_text(99), "099");
    EXPECT_EQ(cw_serial_text(999), "999");
    EXPECT_EQ(cw_serial_text(1000), "1000");
}

TEST(CwKeyerCorrespondent, ACallSignIsTakenFromASpotOrAMemoryName) {
    struct Case {
        const char* text;
        std::optional<std::string> call;
    };
    // The call may be one word of a longer text and comes back in upper case. Mixing letters and
    // digits isn't enough: "TOOLONGCALL12345" is refused, and so is "RFI 1".
    const Case cases[] = {
        {"UA9XYZ", "UA9XYZ"},
        {"dl1abc", "DL1ABC"},
        {"F/DL1ABC/P", "F/DL1ABC/P"},
        {"Sked avec ea4xyz", "EA4XYZ"},
        {"France Inter", std::nullopt},
        {"RFI 1", std::nullopt},
        {"", std::nullopt},
        {"TOOLONGCALL12345", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(correspondent_from(c.text), c.call) << c.text;
}

} // namespace kovarel
