#include "main/update_listing.h"

#include <charconv>
#include <tuple>

namespace kovarel {

namespace {
// "4294967295.4294967295.4294967295", with room for a "+" before each number.
constexpr std::size_t longest_version_text = 3 * 11 + 2;
} // namespace

bool is_newer(const ProgramVersion& candidate, const ProgramVersion& than) {
    return std::tie(candidate.major, candidate.minor, candidate.patch) >
           std::tie(than.major, than.minor, than.patch);
}

std::string version_string(const ProgramVersion& version) {
    return std::to_string(version.major) + "." + std::to_string(version.minor) + "." +
           std::to_string(version.patch);
}

std::string installer_name_for(const ProgramVersion& version) {
    return std::string(installer_prefix) + version_string(version) + std::string(installer_suffix);
}

std::optional<std::uint32_t> parse_version_number(std::string_view text) {
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty()) return std::nullopt;
    for (char c : text)
        if (c < '0' || c > '9') return std::nullopt;
    std::uint32_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

std::optional<ProgramVersion> parse_version(std::string_view text) {
    std::uint32_t numbers[3];
    for (int i = 0; i < 3; ++i) {
        const auto dot = text.find('.');
        const bool last = i == 2;
        if (last != (dot == std::string_view::npos)) return std::nullopt;
        const auto number = parse_version_number(text.substr(0, dot));
        if (!number) return std::nullopt;
        numbers[i] = *number;
        if (!last) text.remove_prefix(dot + 1);
    }
    return ProgramVersion{numbers[0], numbers[1], numbers[2]};
}

std::optional<InstallerOffer> newest_installer(std::string_view page,
                                               const ProgramVersion& installed) {
    ProgramVersion best = installed;
    bool found = false;
    std::size_t position = 0;
    for (;;) {
        const auto prefix = page.find(installer_prefix, position);
        if (prefix == std::string_view::npos) break;
        position = prefix + installer_prefix.size();
        // A version is at most three 10-digit numbers and two dots: the ".exe" is looked for
        // only that far, so each prefix costs a bounded search and the scan stays linear in
        // the page's length however many prefixes it holds.
        const std::string_view after =
            page.substr(position, longest_version_text + installer_suffix.size());
        const auto suffix = after.find(installer_suffix);
        if (suffix == std::string_view::npos) continue;
        // The search goes on just after this prefix, so a later prefix that lies before this
        // ".exe" is still looked at.
        const auto candidate = parse_version(after.substr(0, suffix));
        if (candidate && is_newer(*candidate, best)) {
            best = *candidate;
            found = true;
        }
    }
    if (!found) return std::nullopt;
    return InstallerOffer{best, installer_name_for(best)};
}

} // namespace kovarel
