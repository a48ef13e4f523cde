// The "DX de" line parser against the shapes real clusters write, and lines that are not spots.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "comm/dx_spot.h"

using namespace kovarel;
using namespace std::chrono_literals;

namespace {

struct SpotLineCase {
    const char* name;
    std::string line;
    std::optional<DxSpot> expected;
};

DxSpot spot(int hhmm, std::uint64_t hz, const char* call, const char* spotter,
            const char* comment) {
    return DxSpot{std::chrono::minutes(hhmm / 100 * 60 + hhmm % 100), hz, call, spotter, comment};
}

void PrintTo(const SpotLineCase& c, std::ostream* os) {
    *os << c.name;
}

class SpotLineTable : public testing::TestWithParam<SpotLineCase> {};

TEST_P(SpotLineTable, ParsesAsExpected) {
    const auto& c = GetParam();
    const auto parsed = parse_dx_spot_line(c.line);
    ASSERT_EQ(parsed.has_value(), c.expected.has_value()) << c.line;
    if (!parsed) return;
    EXPECT_EQ(parsed->utc_time, c.expected->utc_time);
    EXPECT_EQ(parsed->frequency_hz, c.expected->frequency_hz);
    EXPECT_EQ(parsed->dx_call, c.expected->dx_call);
    EXPECT_EQ(parsed->spotter, c.expected->spotter);
    EXPECT_EQ(parsed->comment, c.expected->comment);
}

const SpotLineCase spot_line_cases[] = {
    {"DxSpiderFiveDigits",
     "DX de F5ABC:     14025.0  UA9XYZ       CW 599 tnx                    1234Z\r\n",
     spot(1234, 14'025'000, "UA9XYZ", "F5ABC", "CW 599 tnx")},
    {"FourDigitsNoComment",
     "DX de G3XYZ:      1840.5  EA8AB                                       0007Z",
     spot(7, 1'840'500, "EA8AB", "G3XYZ", "")},
    {"SixDigitsTwoDecimals",
     "DX de DL1ABC:   144300.25 OH1XYZ       MS                           2359Z",
     spot(2359, 144'300'250, "OH1XYZ", "DL1ABC", "MS")},
    {"ThreeDecimals", "DX de DL1ABC:    50313.123 JA1XYZ FT8 -12 dB 0000Z",
     spot(0, 50'313'123, "JA1XYZ", "DL1ABC", "FT8 -12 dB")},
    {"NoDecimals", "DX de W1AW:  7074 K1ABC FT8 1200Z",
     spot(1200, 7'074'000, "K1ABC", "W1AW", "FT8")},
    {"LowercaseCalls",
     "DX de f5abc:     14025.0  ua9xyz/p     cq cq                          1234Z",
     spot(1234, 14'025'000, "UA9XYZ/P", "F5ABC", "cq cq")},
    {"SkimmerSpotterGluedToFrequency", "DX de W3LPL-#:14025.1  DL2ABC  CW 23 dB 28 WPM CQ 1234Z",
     spot(1234, 14'025'100, "DL2ABC", "W3LPL-#", "CW 23 dB 28 WPM CQ")},
    {"LocatorAfterTime",
     "DX de K1TTT:     21074.0  PY2ABC       FT8                            1515Z FN32",
     spot(1515, 21'074'000, "PY2ABC", "K1TTT", "FT8")},
    {"BellAtLineEnd", "DX de ON4ABC:     3525.0  9A1A  cw 1800Z\a\a\r\n",
     spot(1800, 3'525'000, "9A1A", "ON4ABC", "cw")},
    {"CommentInLatin1BecomesUtf8Lossy", "DX de F6ABC:  7100.0 EA5XYZ tr\xe8s fort 0930Z",
     spot(930, 7'100'000, "EA5XYZ", "F6ABC", "tr\xef\xbf\xbds fort")},
    {"CommentInUtf8Kept", "DX de F6ABC:  7100.0 EA5XYZ tr\xc3\xa8s fort 0930Z",
     spot(930, 7'100'000, "EA5XYZ", "F6ABC", "tr\xc3\xa8s fort")},
    {"ControlCharacterInCommentBecomesSpace", "DX de F6ABC:  7100.0 EA5XYZ a\x01z 0930Z",
     spot(930, 7'100'000, "EA5XYZ", "F6ABC", "a z")},
    {"TruncatedBeforeTime", "DX de F5ABC:     14025.0  UA9XYZ       CW 599 tnx", std::nullopt},
    {"TruncatedAfterCall", "DX de F5ABC:     14025.0  UA9XYZ", std::nullopt},
    {"TruncatedInSpotter", "DX de F5A", std::nullopt},
    {"Empty", "", std::nullopt},
    {"Announcement", "To ALL de F5ABC: contest this weekend 1234Z", std::nullopt},
    {"WwvLine", "WWV de W0MU <18>:   SFI=70, A=5, K=1, No Storms -> No Storms", std::nullopt},
    {"LoginPrompt", "login: ", std::nullopt},
    {"Garbage", "\xff\xfb\x01\xff\xfd\x03 #$%^&*()", std::nullopt},
    {"FrequencyNotNumber", "DX de F5ABC:  14O25.0 UA9XYZ cw 1234Z", std::nullopt},
    {"FrequencyZero", "DX de F5ABC:  0.0 UA9XYZ cw 1234Z", std::nullopt},
    {"FrequencyFourDecimals", "DX de F5ABC:  14025.0001 UA9XYZ cw 1234Z", std::nullopt},
    {"FrequencyNegative", "DX de F5ABC:  -14025.0 UA9XYZ cw 1234Z", std::nullopt},
    {"HourOutOfRange", "DX de F5ABC:  14025.0 UA9XYZ cw 2460Z", std::nullopt},
    {"TimeWithoutZ", "DX de F5ABC:  14025.0 UA9XYZ cw 1234", std::nullopt},
    {"DxCallWithoutDigit", "DX de F5ABC:  14025.0 HELLO cw 1234Z", std::nullopt},
    {"DxCallWithQuote", "DX de F5ABC:  14025.0 UA9'; 1234Z", std::nullopt},
    {"SpotterWithSpace", "DX de F5 ABC:  14025.0 UA9XYZ 1234Z", std::nullopt},
    {"TwoKilobytes", "DX de F5ABC:     14025.0  UA9XYZ " + std::string(2048, 'x') + " 1234Z",
     std::nullopt},
};

INSTANTIATE_TEST_SUITE_P(RealWorldShapes, SpotLineTable, testing::ValuesIn(spot_line_cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SpotLine, LineAtTheLimitIsReadAndOneBeyondIsNot) {
    const std::string head = "DX de F5ABC: 14025.0 UA9XYZ ";
    const std::string tail = " 1234Z";
    const std::string at_limit =
        head + std::string(dx_cluster_line_limit - head.size() - tail.size(), 'x') + tail;
    ASSERT_EQ(at_limit.size(), dx_cluster_line_limit);
    EXPECT_TRUE(parse_dx_spot_line(at_limit));
    EXPECT_TRUE(parse_dx_spot_line(at_limit + "\r\n"));
    EXPECT_FALSE(parse_dx_spot_line(head + "x" + at_limit.substr(head.size())));
}

TEST(SpotLine, TimeTextHasFourDigits) {
    EXPECT_EQ(spot_time_text(7min), "0007");
    EXPECT_EQ(spot_time_text(23h + 59min), "2359");
}

} // namespace
