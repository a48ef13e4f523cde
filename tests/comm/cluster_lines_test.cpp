// Cutting the cluster's bytes into lines (telnet negotiations out, the 1 KiB limit) and the spot
// list's rules (lifetime, size, one spot per call and band).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "comm/cluster_client.h"
#include "comm/cluster_line_reader.h"
#include "comm/dx_spot_list.h"
#include "radio/amateur_bands.h"

using namespace kovarel;
using namespace std::chrono_literals;

namespace {

std::vector<std::uint8_t> bytes(std::string_view text) {
    return {text.begin(), text.end()};
}

struct ReaderCase {
    const char* name;
    std::vector<std::string> chunks;
    std::vector<std::string> lines;
    std::string partial;
};

class LineReaderTable : public testing::TestWithParam<ReaderCase> {};

TEST_P(LineReaderTable, GivesTheLines) {
    const auto& c = GetParam();
    ClusterLineReader reader(16);
    std::vector<std::string> lines;
    for (const auto& chunk : c.chunks) {
        const auto b = bytes(chunk);
        auto result = reader.feed(b);
        EXPECT_FALSE(result.too_long);
        lines.insert(lines.end(), result.lines.begin(), result.lines.end());
    }
    EXPECT_EQ(lines, c.lines);
    EXPECT_EQ(reader.partial(), c.partial);
}

const ReaderCase reader_cases[] = {
    {"CrLfAndLf", {"one\r\ntwo\nthree"}, {"one", "two"}, "three"},
    {"LineSplitAcrossReads", {"DX d", "e F5", "\r", "\n"}, {"DX de F5"}, ""},
    {"PromptWithoutLineEnd", {"Hello\r\nlogin: "}, {"Hello"}, "login: "},
    {"TelnetNegotiationTakenOut", {"\xff\xfb\x01\xff\xfd\x03login:"}, {}, "login:"},
    {"TelnetSubnegotiationTakenOut",
     {"a\xff\xfa\x18\x01\xff\xf0"
      "b\n"},
     {"ab"},
     ""},
    {"NegotiationSplitAcrossReads",
     {"a\xff", "\xfb",
      "\x01"
      "b\n"},
     {"ab"},
     ""},
    {"EscapedByteKept",
     {"a\xff\xff"
      "b\n"},
     {"a\xff"
      "b"},
     ""},
    {"LineOfExactlyTheLimit", {"0123456789abcdef\r\n"}, {"0123456789abcdef"}, ""},
};

INSTANTIATE_TEST_SUITE_P(Shapes, LineReaderTable, testing::ValuesIn(reader_cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(LineReader, LineBeyondTheLimitIsReported) {
    ClusterLineReader reader(16);
    const auto first = bytes("ok\n0123456789abcdef");
    auto result = reader.feed(first);
    EXPECT_FALSE(result.too_long);
    EXPECT_EQ(result.lines, std::vector<std::string>{"ok"});
    const auto more = bytes("g");
    EXPECT_TRUE(reader.feed(more).too_long);
}

DxSpot spot(const std::string& call, std::uint64_t hz) {
    return DxSpot{12h, hz, call, "F5ABC", ""};
}

const SpotInstant start{};

std::vector<std::string> calls_newest_first(const DxSpotList& list) {
    std::vector<std::string> calls;
    for (auto it = list.spots().rbegin(); it != list.spots().rend(); ++it)
        calls.push_back(it->spot.dx_call);
    return calls;
}

TEST(SpotList, SameCallOnSameBandIsReplacedByTheNewest) {
    DxSpotList list;
    list.add(spot("UA9XYZ", 14'025'000), start);
    list.add(spot("DL1ABC", 14'074'000), start + 1s);
    list.add(spot("UA9XYZ", 14'030'000), start + 2s);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(calls_newest_first(list), (std::vector<std::string>{"UA9XYZ", "DL1ABC"}));
    EXPECT_EQ(list.spots().back().spot.frequency_hz, 14'030'000u);
    EXPECT_EQ(list.spots().back().band, "20m");
}

TEST(SpotList, SameCallOnAnotherBandIsKept) {
    DxSpotList list;
    list.add(spot("UA9XYZ", 14'025'000), start);
    list.add(spot("UA9XYZ", 7'025'000), start + 1s);
    EXPECT_EQ(list.size(), 2u);
}

TEST(SpotList, OutOfBandSpotsOfOneCallAreToldApartByFrequency) {
    DxSpotList list;
    list.add(spot("T88ABC", 27'555'000), start);
    list.add(spot("T88ABC", 27'565'000), start + 1s);
    list.add(spot("T88ABC", 27'555'000), start + 2s);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list.spots().front().spot.frequency_hz, 27'565'000u);
    EXPECT_TRUE(list.spots().front().band.empty());
}

TEST(SpotList, SpotsAgeOutAfterThirtyMinutes) {
    DxSpotList list;
    list.add(spot("UA9XYZ", 14'025'000), start);
    list.add(spot("DL1ABC", 14'074'000), start + 10min);
    EXPECT_FALSE(list.expire(start + 30min - 1s));
    EXPECT_EQ(list.size(), 2u);
    const auto revision = list.revision();
    EXPECT_TRUE(list.expire(start + 30min));
    EXPECT_EQ(calls_newest_first(list), std::vector<std::string>{"DL1ABC"});
    EXPECT_GT(list.revision(), revision);
}

TEST(SpotList, AgeRunsFromZeroToOneOverTheLifetime) {
    DxSpotList list;
    list.add(spot("UA9XYZ", 14'025'000), start + 1min);
    const ListedSpot& listed = list.spots().front();
    EXPECT_EQ(spot_age_fraction(listed, start), 0.0f) << "a clock read before the arrival";
    EXPECT_EQ(spot_age_fraction(listed, start + 1min), 0.0f);
    EXPECT_FLOAT_EQ(spot_age_fraction(listed, start + 16min), 0.5f);
    EXPECT_EQ(spot_age_fraction(listed, start + 31min), 1.0f);
    EXPECT_EQ(spot_age_fraction(listed, start + 2h), 1.0f);
}

TEST(SpotList, FullListDropsTheOldest) {
    DxSpotList list;
    for (int i = 0; i < 600; ++i)
        list.add(spot("K" + std::to_string(i) + "A", 14'000'000 + i * 100), start + i * 1ms);
    ASSERT_EQ(list.size(), spot_list_limit);
    EXPECT_EQ(list.spots().front().spot.dx_call, "K100A");
    EXPECT_EQ(list.spots().back().spot.dx_call, "K599A");
}

struct BandCase {
    std::uint64_t hz;
    const char* band; // "" outside every band
};

TEST(AmateurBands, EdgesAreInside) {
    const BandCase cases[] = {
        {1'799'999, ""},     {1'800'000, "160m"}, {2'000'000, "160m"},   {2'000'001, ""},
        {7'300'000, "40m"},  {10'150'000, "30m"}, {14'350'001, ""},      {27'555'000, ""},
        {28'000'000, "10m"}, {144'300'000, "2m"}, {432'200'000, "70cm"}, {0, ""},
    };
    for (const auto& c : cases) {
        const auto band = amateur_band_at(c.hz);
        EXPECT_EQ(band ? band->name : std::string_view{}, c.band) << c.hz;
    }
}

TEST(ClusterRetry, DoublesFromFiveSecondsToFiveMinutes) {
    std::vector<long> delays{cluster_first_retry.count()};
    while (delays.size() < 9)
        delays.push_back(next_cluster_retry(std::chrono::seconds(delays.back())).count());
    EXPECT_EQ(delays, (std::vector<long>{5, 10, 20, 40, 80, 160, 300, 300, 300}));
}

TEST(ClusterSettingsCheck, RefusesWhatCannotLogIn) {
    EXPECT_EQ(cluster_settings_problem({"dxc.example.org", 7300, "f4abc"}), std::nullopt);
    EXPECT_TRUE(cluster_settings_problem({"", 7300, "F4ABC"}));
    EXPECT_TRUE(cluster_settings_problem({"dxc.example.org", 0, "F4ABC"}));
    EXPECT_TRUE(cluster_settings_problem({"dxc.example.org", 7300, ""}));
    EXPECT_TRUE(cluster_settings_problem({"dxc.example.org", 7300, "F4ABC\r\nsh/dx"}));
    EXPECT_EQ(cluster_login_call(" f4abc/p "), "F4ABC/P");
    EXPECT_EQ(cluster_login_call("F4ABC;rm"), std::nullopt);
}

} // namespace
