// The simulated radio's keyer and voice memories: what it logs, and how long it transmits.
#include <gtest/gtest.h>

#include "radio/cw_text.h"
#include "sim_test_support.h"

namespace kovarel {
namespace {

using namespace sim_test;
using namespace std::chrono_literals;

// Reads the transmit state over the same command a console would use; the reply ends in 01 while
// transmitting. The question is put to the radio at `when`, and the tests here ask in rising time
// order.
bool transmitting_at(SimulatedRadio& radio, std::chrono::milliseconds when) {
    const auto reply = ask(radio, "1C 00", at(when));
    return reply.at(0) == from_radio(radio.options().model.civ_address, "1C 00 01");
}

// Both VFOs start in mode 0x03, so the radio is in CW whichever of them is selected.
SimOptions in_cw(std::size_t model_index) {
    SimOptions o = options_for(model_index);
    o.start_mode = {0x03, 0x03};
    return o;
}

} // namespace

// "PARIS" at 20 WPM is 50 dot units of 60 ms: three seconds of transmission from the frame.
TEST(SimKeyer, TextTransmitsForItsLengthAtTheSetSpeed) {
    SimulatedRadio radio(in_cw(0), t0);
    ASSERT_EQ(ask(radio, "14 0C 00 85").at(0), from_radio(0x94, "FB")); // level 85
    // The times below hold only at 20 WPM, so the test stops here if the level gives another
    // speed.
    ASSERT_EQ(cw_wpm_from_level(radio.state().controls[Control::KeyerSpeed]), 20);
    // The bytes spell "paris" in lower case, yet the event logged is in capitals.
    EXPECT_EQ(ask(radio, "17 70 61 72 69 73", at(1000ms)).at(0), from_radio(0x94, "FB"));
    EXPECT_EQ(radio.take_keyer_events(), std::vector<std::string>{"cw PARIS"});
    EXPECT_TRUE(transmitting_at(radio, 1100ms));
    // Sent at 1000 ms and lasting 3000 ms, the text ends at 4000 ms: still on the air at 3990, off
    // at exactly 4000.
    EXPECT_TRUE(transmitting_at(radio, 3990ms));
    EXPECT_FALSE(transmitting_at(radio, 4000ms));
}

TEST(SimKeyer, TextsFollowEachOtherAndTheStopEndsThemAtOnce) {
    SimulatedRadio radio(in_cw(0), t0);
    ask(radio, "14 0C 01 28");                // 27 WPM
    ask(radio, "17 54 45 53 54 20", at(0ms)); // "TEST "
    // This arrives 10 ms after the first text, long before that has been keyed, so it has to wait
    // its turn rather than replace it.
    ask(radio, "17 54 45 53 54", at(10ms));   // "TEST"
    const auto one = std::chrono::milliseconds(cw_text_milliseconds("TEST", 27));
    EXPECT_TRUE(transmitting_at(radio, one + 100ms)) << "the second text follows the first";
    EXPECT_EQ(ask(radio, "17 FF", at(one + 200ms)).at(0), from_radio(0x94, "FB"));
    // Ten milliseconds after the stop the radio is silent, although the second text had not been
    // keyed to its end.
    EXPECT_FALSE(transmitting_at(radio, one + 210ms));
    EXPECT_EQ(radio.take_keyer_events(),
              (std::vector<std::string>{"cw TEST ", "cw TEST", "cw stop"}));
}

TEST(SimKeyer, TextIsRefusedOutOfCwOrWithACharacterTheKeyerLacks) {
    struct Case {
        const char* name;
        std::uint8_t mode;
        const char* frame;
    };
    // Each case breaks one condition: the mode, the character set (23 is '#'), an empty text, or
    // the length.
    const Case cases[] = {
        {"USB", 0x01, "17 43 51"},
        {"a refused character", 0x03, "17 43 23"},
        {"no text", 0x03, "17"},
        {"31 characters", 0x03,
         "17 45 45 45 45 45 45 45 45 45 45 45 45 45 45 45 45 45 45 45 45 45 45 45 45 45 45 45 45 "
         "45 45 45"},
    };
    for (const Case& c : cases) {
        SimOptions o = options_for(0);
        o.start_mode = {c.mode, c.mode};
        SimulatedRadio radio(o, t0);
        // FA is the refusal, where FB would accept. A refused text must also leave no event and
        // never key the transmitter.
        EXPECT_EQ(ask(radio, c.frame).at(0), from_radio(0x94, "FA")) << c.name;
        EXPECT_TRUE(radio.take_keyer_events().empty()) << c.name;
        EXPECT_FALSE(transmitting_at(radio, 100ms)) << c.name;
    }
    SimOptions o = options_for(0);
    o.start_mode = {0x07, 0x07};
    SimulatedRadio reverse(o, t0);
    EXPECT_EQ(ask(reverse, "17 43 51").at(0), from_radio(0x94, "FB")) << "CW-R keys too";
}

TEST(SimVoiceMemory, PlaysForItsLengthOnTheModelsThatHaveThem) {
    // Models without voice memories must refuse the command with FA; the rest of the loop is only
    // for those that have them.
    for (const RadioModel& model : radio_models) {
        SimulatedRadio radio(options_for(model.index), t0);
        const auto reply = ask(radio, "28 00 03", at(0ms));
        ASSERT_EQ(reply.at(0),
                  from_radio(model.civ_address, model.has_voice_memories ? "FB" : "FA"))
            << model.short_name;
        if (!model.has_voice_memories) continue;
        // Playback starts at 0 ms, so the last moment on the air lies just before the full length
        // and the length itself is already silent.
        EXPECT_TRUE(transmitting_at(radio, sim_voice_memory_length - 10ms)) << model.short_name;
        EXPECT_FALSE(transmitting_at(radio, sim_voice_memory_length)) << model.short_name;
        ask(radio, "28 00 01", at(sim_voice_memory_length + 100ms));
        // The second playback is cut 100 ms after it began, so the silence checked next comes from
        // the stop and not from the memory running out.
        ask(radio, "28 00 00", at(sim_voice_memory_length + 200ms));
        EXPECT_FALSE(transmitting_at(radio, sim_voice_memory_length + 210ms)) << model.short_name;
        // The events are taken once, at the end, so this checks the order of all three commands as
        // well.
        EXPECT_EQ(radio.take_keyer_events(),
                  (std::vector<std::string>{"voice 3", "voice 1", "voice stop"}))
            << model.short_name;
    }
}

} // namespace kovarel
