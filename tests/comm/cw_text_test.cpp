// The radio keyer's text rules: what is refused, how a text is cut into frames, how long it
// keys, and the speed's level.
#include <gtest/gtest.h>

#include "radio/cw_text.h"

using namespace kovarel;

TEST(CwText, TypedTextIsPreparedOrRefused) {
    struct Case {
        const char* typed;
        const char* text;
        const char* refused;
    };
    // One character that cannot be keyed refuses the whole text, which then comes back empty. The
    // refused characters are listed once each in order of appearance, so "café é!#!" gives é, !
    // and #, with the two bytes of é kept together. Runs of spaces shrink to one and the ends are
    // trimmed, but a tab is refused, not taken as a space.
    const Case cases[] = {
        {"cq test f4kov", "CQ TEST F4KOV", ""},
        {"  599   001 ", "599 001", ""},
        {"/?.-,:'()=+\"@", "/?.-,:'()=+\"@", ""},
        {"^ar ^sk", "^AR ^SK", ""},
        {"tu 73!", "", "!"},
        {"café é!#!", "", "é!#"},
        {"a\tb", "", "\t"},
        {"", "", ""},
    };
    for (const Case& c : cases) {
        const CwText prepared = prepare_cw_text(c.typed);
        EXPECT_EQ(prepared.text, c.text) << c.typed;
        EXPECT_EQ(prepared.refused, c.refused) << c.typed;
        // Acceptance depends on the refused characters alone, so an empty text is accepted.
        EXPECT_EQ(prepared.accepted(), std::string(c.refused).empty()) << c.typed;
    }
}

TEST(CwText, FramesHoldThirtyCharactersCutBetweenWords) {
    struct Case {
        std::string prepared;
        std::vector<std::string> frames;
    };
    const std::string thirty(30, 'E');
    const std::string thirty_one(31, 'E');
    // In the last two cases a plain cut at 30 would leave "^A" or a lone "^" at the end of the
    // first frame, so the cut moves back to before the mark.
    const std::vector<Case> cases{
        {"CQ TEST", {"CQ TEST"}},
        {"", {}},
        {"CQ CQ CQ TEST DE F4KOV F4KOV TEST K", {"CQ CQ CQ TEST DE F4KOV F4KOV ", "TEST K"}},
        // the space after a full frame opens the next one
        {thirty + " K", {thirty, " K"}},
        // a word longer than a frame is cut inside it
        {thirty_one, {thirty, "E"}},
        // never between the join mark and the two characters it joins
        {std::string(28, 'E') + "^AR", {std::string(28, 'E'), "^AR"}},
        {std::string(29, 'E') + "^AR", {std::string(29, 'E'), "^AR"}},
    };
    for (const Case& c : cases) {
        const auto frames = cw_frame_texts(c.prepared);
        EXPECT_EQ(frames, c.frames) << c.prepared;
        std::string joined;
        for (const std::string& f : frames) {
            EXPECT_LE(f.size(), cw_frame_text_limit) << c.prepared;
            joined += f;
        }
        EXPECT_EQ(joined, c.prepared) << "nothing lost or added";
    }
}

// A dot is 1 unit and a dash 3, with 1 unit inside a letter, 3 between letters and 7 after each
// word, the last one included. That makes "E" 8 units and PARIS 50. At 20 words a minute a unit
// lasts 60 ms, so PARIS takes 3000 ms.
TEST(CwText, DurationFollowsParisTiming) {
    EXPECT_EQ(cw_text_units("PARIS"), 50u);
    EXPECT_EQ(cw_text_units("PARIS PARIS"), 100u);
    EXPECT_EQ(cw_text_units("E"), 1u + 7u);
    EXPECT_EQ(cw_text_units("EE"), 1u + 3u + 1u + 7u);
    EXPECT_EQ(cw_text_units("^EE"), 1u + 1u + 1u + 7u) << "a joined pair has no letter gap";
    EXPECT_EQ(cw_text_units(""), 0u);
    EXPECT_EQ(cw_text_milliseconds("PARIS", 20), 3000u) << "20 words a minute";
    EXPECT_EQ(cw_text_milliseconds("PARIS", 12), 5000u);
}

TEST(CwText, SpeedLevelsSpanSixToFortyEightWordsAMinute) {
    struct Case {
        std::uint8_t level;
        int wpm;
    };
    // The scale is linear: level 128 gives 6 + 128 * 42 / 255, about 27.
    const Case cases[] = {{0, 6}, {255, 48}, {128, 27}, {99, 22}};
    for (const Case& c : cases)
        EXPECT_EQ(cw_wpm_from_level(c.level), c.wpm) << int(c.level);
    // The round trip is checked from speed to level and back only; several levels share one speed,
    // so the other direction cannot hold.
    for (int wpm = cw_lowest_wpm; wpm <= cw_highest_wpm; ++wpm)
        EXPECT_EQ(cw_wpm_from_level(cw_level_from_wpm(wpm)), wpm) << wpm;
    // Speeds outside the range are held at the nearest end of the scale.
    EXPECT_EQ(cw_level_from_wpm(2), 0);
    EXPECT_EQ(cw_level_from_wpm(60), 255);
}
