// The station windows' rules without a window: band plan per model, on-air windows, distances,
// texts and search addresses, the form's frequency reading and the imported settings' numbers.
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "gui/station/csv_actions.h"
#include "gui/station/memory_form.h"
#include "gui/station/station_lists.h"
#include "gui/station/station_text.h"
#include "radio/band_buttons.h"

namespace kovarel {
namespace {

const RadioModel& model(std::string_view name) {
    for (const RadioModel& m : radio_models)
        if (m.short_name == name) return m;
    ADD_FAILURE() << name;
    return radio_models[0];
}

std::vector<std::string> lit_labels(std::uint64_t dial, const RadioModel& radio) {
    std::vector<std::string> lit;
    for (const BandButton& band : band_buttons())
        if (band_shown(band, radio) && band.lit_at(dial)) lit.emplace_back(band.label);
    return lit;
}

struct LitCase {
    std::uint64_t dial;
    const char* model;
    std::vector<std::string> lit;
};

TEST(BandPlan, LitButtonsAndTheStarFollowTheDialAndTheModel) {
    const LitCase cases[] = {
        {7'074'000, "IC-7300", {"40m"}},
        {5'000'000, "IC-7300", {}},
        {3'500'000, "IC-7300", {"80m", "88m"}},
        {3'800'000, "IC-7300", {"80m"}},
        {3'800'001, "IC-7300", {}},
        {1'800'000, "IC-7300", {"160m"}},
        {27'555'000, "IC-7300", {"11m DX"}},
        {145'000'000, "IC-7300", {}},
        {145'000'000, "IC-705", {"2m VHF"}},
        {1'300'000'000, "IC-9700", {"23cm SHF"}},
        {435'000'000, "IC-7100", {"70cm UHF"}},
        {435'000'000, "IC-7610", {}},
    };
    for (const LitCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.dial) + " " + c.model);
        EXPECT_EQ(lit_labels(c.dial, model(c.model)), c.lit);
        EXPECT_EQ(dial_in_shown_band(c.dial, model(c.model)), !c.lit.empty());
    }
}

TEST(BandPlan, EighteenButtonsAndVuhfOnlyOnThreeModels) {
    EXPECT_EQ(band_buttons().size(), 18u);
    for (const RadioModel& radio : radio_models) {
        int shown = 0;
        for (const BandButton& band : band_buttons())
            shown += band_shown(band, radio) ? 1 : 0;
        const bool vuhf = radio.short_name == "IC-705" || radio.short_name == "IC-9700" ||
                          radio.short_name == "IC-7100";
        EXPECT_EQ(shown, vuhf ? 18 : 15) << radio.short_name;
    }
}

TEST(BandPlan, TabLabelEndsWithTheStarOrASpace) {
    EXPECT_EQ(bands_tab_label(true), "BANDES ★");
    EXPECT_EQ(bands_tab_label(false), "BANDES ");
}

struct OnAirCase {
    const char* time;
    int hour;
    int minute;
    bool on_air;
};

TEST(OnAir, TimeWindowsIncludeBothEndsAndCrossMidnight) {
    const OnAirCase cases[] = {
        {"0000-2400", 0, 0, true},    {"0000-2400", 23, 59, true},
        {"2300-0100", 23, 30, true},  {"2300-0100", 0, 30, true},
        {"2300-0100", 12, 0, false},  {"2300-0100", 1, 0, true},
        {"2300-0100", 1, 1, false},   {"1300-1357", 13, 57, true},
        {"1300-1357", 13, 58, false}, {"1300-1357", 12, 59, false},
        {"1300", 13, 0, false},       {"1300-1400-1500", 13, 30, false},
        {" 100-0200", 0, 0, true},    {" 100-0200", 2, 1, false},
        {"+1300-1400", 13, 0, true},  {"13a0-1400", 0, 0, true},
        {"-0100", 0, 30, true},       {"99999999999-0100", 0, 0, true},
    };
    for (const OnAirCase& c : cases)
        EXPECT_EQ(is_on_air(c.time, c.hour, c.minute), c.on_air)
            << c.time << " at " << c.hour << ":" << c.minute;
}

TEST(OnAir, UtcClockTimeFromSeconds) {
    EXPECT_EQ(utc_clock_time(0).hour, 0);
    const UtcClockTime t = utc_clock_time(86'400 * 3 + 23 * 3600 + 7 * 60 + 59);
    EXPECT_EQ(t.hour, 23);
    EXPECT_EQ(t.minute, 7);
    EXPECT_EQ(utc_clock_time(-5).minute, 0);
}

TEST(Distances, NeverWrapAroundEitherSide) {
    EXPECT_EQ(frequency_distance(7'100'000, 7'101'500), 1'500u);
    EXPECT_EQ(frequency_distance(7'101'500, 7'100'000), 1'500u);
    EXPECT_EQ(frequency_distance(0, std::numeric_limits<std::uint64_t>::max()),
              std::numeric_limits<std::uint64_t>::max());
    std::vector<MemoryRecord> memories(4);
    memories[0].frequency = 9'998'000;  // 2 kHz below
    memories[1].frequency = 10'002'000; // 2 kHz above: a wrapping subtraction loses it
    memories[2].frequency = 10'002'001;
    memories[3].frequency = 9'997'999;
    for (int i = 0; i < 4; ++i)
        memories[i].id = i + 1;
    const std::vector<MemoryRecord> near = nearby_memories(memories, 10'000'000);
    ASSERT_EQ(near.size(), 2u);
    EXPECT_EQ(near[0].id, 1);
    EXPECT_EQ(near[1].id, 2);
}

TEST(StationText, MegahertzColumnsAndTags) {
    EXPECT_EQ(megahertz_text(7'100'000, 6), "07.100");
    EXPECT_EQ(megahertz_text(14'200'000, 6), "14.200");
    EXPECT_EQ(megahertz_text(145'500'000, 6), "145.500");
    EXPECT_EQ(megahertz_text(7'100'000, 7), "007.100");
    EXPECT_EQ(form_megahertz_text(7'074'000), "7.074000");
    MemoryRecord memory;
    memory.mode = OperatingMode::Usb;
    memory.is_data = true;
    memory.filter = 2;
    memory.preamp = 1;
    EXPECT_EQ(memory_tag_text(memory), "[USB-D / FIL2 / AMP1]");
    memory.is_data = false;
    memory.mode = OperatingMode::Cw;
    memory.filter = 3;
    memory.preamp = 0;
    EXPECT_EQ(memory_tag_text(memory), "[CW / FIL3 / AMP0]");
    EXPECT_EQ(probable_stations_title(7, 5), "STATIONS PROBABLES (UTC 07:05)");
}

TEST(WebSearch, QueryBytesAreEncodedOneByOne) {
    const struct {
        const char* name;
        std::uint64_t hz;
        const char* query;
    } cases[] = {
        {"RWM Moscou Russie", 4'996'000, "RWM+Moscou+Russie+4996+kHz"},
        {"R. Nacional", 9'650'000, "R.+Nacional+9650+kHz"},
        {"Radio Télé", 6'070'999, "Radio+T%C3%A9l%C3%A9+6070+kHz"},
        {"a-b_c~d/e&f", 1'000, "a-b_c~d%2Fe%26f+1+kHz"},
        {"", 999, "+0+kHz"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(web_search_address(c.name, c.hz),
                  std::string(web_search_server) + "/search?q=" + c.query);
}

struct FormCase {
    const char* text;
    std::optional<std::uint64_t> hz;
    bool readable;
};

TEST(FormFrequency, ReadingTable) {
    const FormCase cases[] = {
        {"7,1", 7'100'000, true},
        {"7.1", 7'100'000, true},
        {"1e1", 10'000'000, true},
        {"1.005", 1'004'999, true}, // truncated, not rounded
        {"0.000001", 1, true},
        {" 7.1", std::nullopt, false},
        {"7.1 ", std::nullopt, false},
        {"abc", std::nullopt, false},
        {"", std::nullopt, false},
        {"nan", std::nullopt, true},
        {"inf", std::nullopt, true},
        {"-inf", std::nullopt, true},
        {"-5", std::nullopt, true},
        {"0", std::nullopt, true},
        {"0.0000001", std::nullopt, true},                  // below 1 Hz
        {"9223372036854.775807", std::nullopt, true},       // 2^63 Hz once rounded to a double
        {"9223372036854", 9'223'372'036'853'999'616, true}, // the nearest double
        {"1e300", std::nullopt, true},
    };
    for (const FormCase& c : cases) {
        SCOPED_TRACE(c.text);
        const FormFrequency read = read_form_frequency(c.text);
        EXPECT_EQ(read.hz, c.hz);
        EXPECT_EQ(read.readable, c.readable);
        // Every refused non-empty text says why.
        EXPECT_EQ(read.problem.empty(), c.hz.has_value() || std::string(c.text).empty());
    }
}

TEST(FormFrequency, SaveNeedsAFrequencyAndNonBlankTexts) {
    MemoryForm form;
    form.name = "Volmet";
    form.frequency = "6,604";
    EXPECT_TRUE(form_can_save(form));
    form.name = "   ";
    EXPECT_FALSE(form_can_save(form));
    form.name = "Volmet";
    form.category = "\t ";
    EXPECT_FALSE(form_can_save(form));
    form.category = "X";
    form.frequency = "inf";
    EXPECT_FALSE(form_can_save(form));
}

TEST(ImportedSettings, SignedFrequencyText) {
    EXPECT_EQ(parse_i64_decimal("14074000"), 14'074'000);
    EXPECT_EQ(parse_i64_decimal("+7"), 7);
    EXPECT_EQ(parse_i64_decimal("-7"), -7);
    EXPECT_EQ(parse_i64_decimal("9223372036854775807"), std::numeric_limits<std::int64_t>::max());
    EXPECT_EQ(parse_i64_decimal("9223372036854775808"), std::nullopt);
    EXPECT_EQ(parse_i64_decimal("++7"), std::nullopt);
    EXPECT_EQ(parse_i64_decimal("7 "), std::nullopt);
    EXPECT_EQ(parse_i64_decimal(""), std::nullopt);
    EXPECT_EQ(parse_i64_decimal("+"), std::nullopt);
}

TEST(LiveDatabase, EveryWayOfNamingItIsRecognised) {
    EXPECT_TRUE(names_live_database("memories.db"));
    EXPECT_TRUE(names_live_database("./memories.db"));
    EXPECT_TRUE(names_live_database(std::filesystem::current_path() / "memories.db"));
    EXPECT_TRUE(names_live_database("sub/../memories.db"));
    EXPECT_FALSE(names_live_database("memories_backup.csv"));
    EXPECT_FALSE(names_live_database("sub/memories.db"));
}

} // namespace
} // namespace kovarel
