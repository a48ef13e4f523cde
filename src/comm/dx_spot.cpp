#include "comm/dx_spot.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <vector>

#include "support/unicode_text.h"

namespace kovarel {
namespace {

constexpr std::string_view spot_prefix = "DX de ";
constexpr std::size_t call_length_limit = 20;

bool is_blank(char c) {
    return c == ' ' || c == '\t';
}
bool is_digit(char c) {
    return c >= '0' && c <= '9';
}
bool is_letter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}
char upper(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

// Leaves out the line end and the spaces, tabs and control characters (BEL) around the text.
std::string_view trimmed(std::string_view text) {
    const auto unwanted = [](char c) {
        return is_blank(c) || (static_cast<unsigned char>(c) < 0x20) || c == 0x7f;
    };
    while (!text.empty() && unwanted(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && unwanted(text.back()))
        text.remove_suffix(1);
    return text;
}

std::vector<std::string_view> words(std::string_view text) {
    std::vector<std::string_view> found;
    std::size_t at = 0;
    while (at < text.size()) {
        while (at < text.size() && is_blank(text[at]))
            ++at;
        const std::size_t start = at;
        while (at < text.size() && !is_blank(text[at]))
            ++at;
        if (at > start) found.push_back(text.substr(start, at - start));
    }
    return found;
}

// A call in upper case when every character is a letter, a digit or one of `extra`, and it
// holds a letter and a digit (no call lacks either; a word that does is a comment's word).
std::optional<std::string> call_from(std::string_view word, std::string_view extra) {
    if (word.size() < 3 || word.size() > call_length_limit) return std::nullopt;
    bool has_letter = false;
    bool has_digit = false;
    std::string call;
    for (const char c : word) {
        if (is_letter(c))
            has_letter = true;
        else if (is_digit(c))
            has_digit = true;
        else if (extra.find(c) == std::string_view::npos)
            return std::nullopt;
        call.push_back(upper(c));
    }
    if (!has_letter || !has_digit) return std::nullopt;
    return call;
}

// "14025.0" kHz → 14 025 000 Hz; at most three decimals (1 Hz), no sign, not zero.
std::optional<std::uint64_t> frequency_from(std::string_view word) {
    const auto point = word.find('.');
    const std::string_view whole = word.substr(0, point);
    const std::string_view part =
        point == std::string_view::npos ? std::string_view{} : word.substr(point + 1);
    if (whole.empty() || whole.size() > 9 || part.size() > 3) return std::nullopt;
    if (point != std::string_view::npos && part.empty()) return std::nullopt;
    std::uint64_t hz = 0;
    for (const char c : whole) {
        if (!is_digit(c)) return std::nullopt;
        hz = hz * 10 + static_cast<std::uint64_t>(c - '0');
    }
    hz *= 1000;
    std::uint64_t scale = 100;
    for (const char c : part) {
        if (!is_digit(c)) return std::nullopt;
        hz += static_cast<std::uint64_t>(c - '0') * scale;
        scale /= 10;
    }
    if (hz == 0) return std::nullopt;
    return hz;
}

// "1234Z" → 12:34.
std::optional<std::chrono::minutes> time_from(std::string_view word) {
    if (word.size() != 5 || upper(word[4]) != 'Z') return std::nullopt;
    if (!std::all_of(word.begin(), word.begin() + 4, is_digit)) return std::nullopt;
    const int hours = (word[0] - '0') * 10 + (word[1] - '0');
    const int minutes = (word[2] - '0') * 10 + (word[3] - '0');
    if (hours > 23 || minutes > 59) return std::nullopt;
    return std::chrono::minutes(hours * 60 + minutes);
}

// A Maidenhead locator of four or six characters ("JN18", "FN20ab"), which some clusters
// write after the time.
bool is_locator(std::string_view word) {
    if (word.size() != 4 && word.size() != 6) return false;
    const auto field = [](char c) { return upper(c) >= 'A' && upper(c) <= 'R'; };
    const auto sub = [](char c) { return upper(c) >= 'A' && upper(c) <= 'X'; };
    if (!field(word[0]) || !field(word[1]) || !is_digit(word[2]) || !is_digit(word[3]))
        return false;
    return word.size() == 4 || (sub(word[4]) && sub(word[5]));
}

bool starts_with_prefix(std::string_view line) {
    if (line.size() < spot_prefix.size()) return false;
    for (std::size_t i = 0; i < spot_prefix.size(); ++i)
        if (upper(line[i]) != upper(spot_prefix[i])) return false;
    return true;
}

} // namespace

std::optional<DxSpot> parse_dx_spot_line(std::string_view line) {
    if (line.size() > dx_cluster_line_limit + 2) return std::nullopt;
    line = trimmed(line);
    if (line.size() > dx_cluster_line_limit || !starts_with_prefix(line)) return std::nullopt;
    line.remove_prefix(spot_prefix.size());
    const auto colon = line.find(':');
    if (colon == std::string_view::npos) return std::nullopt;
    const auto spotter = call_from(trimmed(line.substr(0, colon)), "/-#");
    if (!spotter) return std::nullopt;

    const std::string_view rest = line.substr(colon + 1);
    const auto parts = words(rest);
    // Frequency, DX call and time at least; the time is last, or last but the locator.
    if (parts.size() < 3) return std::nullopt;
    std::size_t time_index = parts.size() - 1;
    if (!time_from(parts[time_index]) && is_locator(parts[time_index])) --time_index;
    if (time_index < 2) return std::nullopt;
    const auto time = time_from(parts[time_index]);
    const auto frequency = frequency_from(parts[0]);
    const auto dx_call = call_from(parts[1], "/");
    if (!time || !frequency || !dx_call) return std::nullopt;

    // The comment is the text between the call and the time, its inner spacing kept.
    const auto comment_start =
        static_cast<std::size_t>(parts[1].data() + parts[1].size() - rest.data());
    const auto comment_end = static_cast<std::size_t>(parts[time_index].data() - rest.data());
    std::string comment =
        utf8_lossy(trimmed(rest.substr(comment_start, comment_end - comment_start)));
    // Control characters inside the comment would reach the screen as boxes.
    std::replace_if(
        comment.begin(), comment.end(),
        [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; }, ' ');

    return DxSpot{*time, *frequency, *dx_call, *spotter, std::move(comment)};
}

std::string spot_time_text(std::chrono::minutes utc_time) {
    const auto count = utc_time.count();
    std::array<char, 8> text{};
    std::snprintf(text.data(), text.size(), "%02d%02d", static_cast<int>(count / 60 % 24),
                  static_cast<int>(count % 60));
    return text.data();
}

} // namespace kovarel
