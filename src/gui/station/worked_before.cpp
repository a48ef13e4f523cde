#include "gui/station/worked_before.h"

#include <algorithm>

#include "database/qso_modes.h"
#include "radio/amateur_bands.h"
#include "radio/iaru_band_plan.h"

namespace kovarel {

namespace {

std::string upper(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](char c) { return c >= 'a' && c <= 'z' ? char(c - 32) : c; });
    return out;
}

std::string band_mode_key(std::string_view call, std::string_view band, std::string_view mode) {
    return upper(call) + "|" + std::string(band) + "|" + upper(mode);
}

// The words a spot's comment names its mode by, and the mode each stands for.
struct CommentMode {
    std::string_view word;
    std::string_view logged;
};
constexpr CommentMode comment_modes[] = {
    {"FT8", "FT8"},   {"FT4", "MFSK/FT4"}, {"JS8", "MFSK/JS8"}, {"Q65", "MFSK/Q65"},
    {"JT65", "JT65"}, {"JT9", "JT9"},      {"CW", "CW"},        {"SSB", "SSB"},
    {"USB", "SSB"},   {"LSB", "SSB"},      {"RTTY", "RTTY"},    {"PSK31", "PSK/PSK31"},
    {"FM", "FM"},     {"AM", "AM"},
};

bool is_word_char(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

bool holds_word(const std::string& text, std::string_view word) {
    for (std::size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) {
        const bool starts = at == 0 || !is_word_char(text[at - 1]);
        const std::size_t end = at + word.size();
        const bool ends = end == text.size() || !is_word_char(text[end]);
        if (starts && ends) return true;
    }
    return false;
}

} // namespace

WorkedBefore worked_before_from(const std::vector<WorkedContact>& worked) {
    WorkedBefore before;
    for (const WorkedContact& contact : worked) {
        before.calls.insert(upper(contact.call));
        before.calls_on_band_mode.insert(band_mode_key(contact.call, contact.band, contact.mode));
    }
    return before;
}

std::string spot_mode(std::uint64_t frequency_hz, std::string_view comment) {
    const std::string words = upper(comment);
    for (const CommentMode& named : comment_modes)
        if (holds_word(words, named.word)) return std::string(named.logged);
    // Without a word, the segment: CW is CW, voice is its sideband's SSB (or FM on the FM
    // channels); a digital segment does not say which digital mode.
    const SpotMode by_plan = mode_for_spot(IaruRegion::One, frequency_hz);
    if (by_plan.data) return {};
    return std::string(logged_radio_mode(by_plan.mode));
}

std::string_view worked_mark(const WorkedBefore& worked, std::string_view call,
                             std::uint64_t frequency_hz, std::string_view comment) {
    if (!worked.calls.contains(upper(call))) return "";
    const auto band = amateur_band_at(frequency_hz);
    const std::string mode = spot_mode(frequency_hz, comment);
    if (band && !mode.empty() &&
        worked.calls_on_band_mode.contains(band_mode_key(call, band->name, mode)))
        return " ✓✓";
    return " ✓";
}

} // namespace kovarel
