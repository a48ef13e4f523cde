#pragma once
// Text for the radio's own keyer: what it can send, how a text goes in frames of at most 30
// characters, how long it takes at a speed, and the speed's level on the wire.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kovarel {

// The radio takes at most this many characters in one 17 frame.
inline constexpr std::size_t cw_frame_text_limit = 30;
// `^` makes one sign of the two characters after it ("^AR").
inline constexpr char cw_join_mark = '^';

// A text as the keyer takes it: upper case, runs of spaces as one, no space at either end;
// or, when it holds characters the keyer cannot send, those characters (each once, in the
// order met, as UTF-8) and an empty text.
struct CwText {
    std::string text;
    std::string refused;

    bool accepted() const { return refused.empty(); }
};
CwText prepare_cw_text(std::string_view typed);

// The frames' texts of a prepared text, each at most 30 characters, cut between words; a word
// longer than a frame is cut inside it, never between `^` and the two characters it joins.
// The space between two frames' words ends the first frame, or opens the second.
std::vector<std::string> cw_frame_texts(std::string_view prepared);

// The keyer's speed range, and its level (0..255) on the wire.
inline constexpr int cw_lowest_wpm = 6;
inline constexpr int cw_highest_wpm = 48;
int cw_wpm_from_level(std::uint8_t level);
std::uint8_t cw_level_from_wpm(int wpm);

// How long the prepared text keys the transmitter at `wpm`, in dot units (a dot and the gap
// after an element are one, a dash three, the gap between letters three, between words seven:
// "PARIS " is 50), and in milliseconds (a dot lasts 1200 / wpm ms).
std::uint32_t cw_text_units(std::string_view prepared);
std::uint32_t cw_text_milliseconds(std::string_view prepared, int wpm);

} // namespace kovarel
