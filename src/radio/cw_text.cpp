#include "radio/cw_text.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace kovarel {

namespace {

struct MorseSign {
    char character;
    std::string_view elements; // '.' and '-'
};

// Every character the radio's keyer sends, with its sign; the space and the join mark have none.
constexpr std::array<MorseSign, 51> morse_signs{{
    {'A', ".-"},        {'B', "-..."},   {'C', "-.-."},    {'D', "-.."},    {'E', "."},
    {'F', "..-."},      {'G', "--."},    {'H', "...."},    {'I', ".."},     {'J', ".---"},
    {'K', "-.-"},       {'L', ".-.."},   {'M', "--"},      {'N', "-."},     {'O', "---"},
    {'P', ".--."},      {'Q', "--.-"},   {'R', ".-."},     {'S', "..."},    {'T', "-"},
    {'U', "..-"},       {'V', "...-"},   {'W', ".--"},     {'X', "-..-"},   {'Y', "-.--"},
    {'Z', "--.."},      {'0', "-----"},  {'1', ".----"},   {'2', "..---"},  {'3', "...--"},
    {'4', "....-"},     {'5', "....."},  {'6', "-...."},   {'7', "--..."},  {'8', "---.."},
    {'9', "----."},     {'/', "-..-."},  {'?', "..--.."},  {'.', ".-.-.-"}, {'-', "-....-"},
    {',', "--..--"},    {':', "---..."}, {'\'', ".----."}, {'(', "-.--."},  {')', "-.--.-"},
    {'=', "-...-"},     {'+', ".-.-."},  {'"', ".-..-."},  {'@', ".--.-."}, {' ', ""},
    {cw_join_mark, ""},
}};

const MorseSign* sign_of(char c) {
    for (const MorseSign& sign : morse_signs)
        if (sign.character == c) return &sign;
    return nullptr;
}

char upper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// The length of the UTF-8 sequence that `lead` opens (1 for a stray continuation byte).
std::size_t sequence_length(unsigned char lead) {
    if (lead >= 0xF0) return 4;
    if (lead >= 0xE0) return 3;
    if (lead >= 0xC0) return 2;
    return 1;
}

// Units of one sign: its elements and the gaps between them.
std::uint32_t sign_units(std::string_view elements) {
    std::uint32_t units = 0;
    for (char e : elements)
        units += e == '-' ? 3 : 1;
    return units + static_cast<std::uint32_t>(elements.empty() ? 0 : elements.size() - 1);
}

// Where a frame that may hold `limit` characters from `at` can end inside a word: not right
// after a join mark or between the two characters it joins.
std::size_t cut_inside_word(std::string_view text, std::size_t at, std::size_t limit) {
    std::size_t cut = at + limit;
    for (std::size_t back = 1; back <= 2 && cut - back > at; ++back)
        if (text[cut - back] == cw_join_mark) return cut - back;
    return cut;
}

} // namespace

CwText prepare_cw_text(std::string_view typed) {
    CwText result;
    for (std::size_t i = 0; i < typed.size();) {
        const auto lead = static_cast<unsigned char>(typed[i]);
        const std::size_t length = std::min(sequence_length(lead), typed.size() - i);
        const char c = upper(typed[i]);
        if (length == 1 && sign_of(c)) {
            if (c != ' ' || (!result.text.empty() && result.text.back() != ' '))
                result.text.push_back(c);
        } else {
            const std::string_view character = typed.substr(i, length);
            if (result.refused.find(character) == std::string::npos)
                result.refused.append(character);
        }
        i += length;
    }
    if (!result.text.empty() && result.text.back() == ' ') result.text.pop_back();
    if (!result.accepted()) result.text.clear();
    return result;
}

std::vector<std::string> cw_frame_texts(std::string_view prepared) {
    std::vector<std::string> frames;
    std::size_t at = 0;
    while (at < prepared.size()) {
        if (prepared.size() - at <= cw_frame_text_limit) {
            frames.emplace_back(prepared.substr(at));
            break;
        }
        // The last space at most one past a full frame: kept at the frame's end when it fits,
        // else left to open the next frame.
        const std::size_t space = prepared.rfind(' ', at + cw_frame_text_limit);
        std::size_t end = 0;
        if (space != std::string_view::npos && space > at)
            end = space - at < cw_frame_text_limit ? space + 1 : space;
        else
            end = cut_inside_word(prepared, at, cw_frame_text_limit);
        frames.emplace_back(prepared.substr(at, end - at));
        at = end;
    }
    return frames;
}

int cw_wpm_from_level(std::uint8_t level) {
    const int span = cw_highest_wpm - cw_lowest_wpm;
    return cw_lowest_wpm + static_cast<int>(std::lround(level * span / 255.0));
}

std::uint8_t cw_level_from_wpm(int wpm) {
    const int span = cw_highest_wpm - cw_lowest_wpm;
    const int clamped = std::clamp(wpm, cw_lowest_wpm, cw_highest_wpm);
    return static_cast<std::uint8_t>(std::lround((clamped - cw_lowest_wpm) * 255.0 / span));
}

std::uint32_t cw_text_units(std::string_view prepared) {
    std::uint32_t units = 0;
    bool joined = false; // the next sign follows the last without a letter gap
    int joins_left = 0;  // characters still joined by the last mark
    bool after_sign = false;
    for (char c : prepared) {
        if (c == cw_join_mark) {
            joins_left = 2;
            continue;
        }
        if (c == ' ') {
            if (after_sign) units += 7;
            after_sign = false;
            continue;
        }
        const MorseSign* sign = sign_of(c);
        if (!sign) continue;
        if (after_sign) units += joined ? 1 : 3;
        units += sign_units(sign->elements);
        after_sign = true;
        joined = joins_left == 2;
        if (joins_left > 0) --joins_left;
    }
    // The gap that closes the last word belongs to the text, as in "PARIS ".
    return after_sign ? units + 7 : units;
}

std::uint32_t cw_text_milliseconds(std::string_view prepared, int wpm) {
    const int speed = std::clamp(wpm, cw_lowest_wpm, cw_highest_wpm);
    return static_cast<std::uint32_t>(cw_text_units(prepared) * 1200u /
                                      static_cast<unsigned>(speed));
}

} // namespace kovarel
