#pragma once
// Reading the publisher's download listing: installer names carry a three-number version.
#include <optional>
#include <string>
#include <string_view>

#include "platform/version.h"

namespace kovarel {

inline constexpr std::string_view installer_prefix = "setup_kovarel_v";
inline constexpr std::string_view installer_suffix = ".exe";

struct InstallerOffer {
    ProgramVersion version;
    std::string installer_name; // rebuilt from the numbers: "setup_kovarel_v16.0.11.exe"
};

bool is_newer(const ProgramVersion& candidate, const ProgramVersion& than);
std::string version_string(const ProgramVersion& version);
std::string installer_name_for(const ProgramVersion& version);

// "16", "+16", "007": a u32 in decimal, optionally after one "+"; anything else is not.
std::optional<std::uint32_t> parse_version_number(std::string_view text);
// Exactly three numbers joined by dots.
std::optional<ProgramVersion> parse_version(std::string_view text);

// The highest installer strictly newer than `installed` named in the page, if any.
std::optional<InstallerOffer> newest_installer(std::string_view page,
                                               const ProgramVersion& installed);

} // namespace kovarel
