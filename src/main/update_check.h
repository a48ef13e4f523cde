#pragma once
// The check for a newer installer, run before any window exists.
#include <chrono>
#include <functional>
#include <string>

#include "platform/version.h"

namespace kovarel {

enum class UpdateDecision {
    Continue,      // start the console
    ExitForUpdate, // the operator accepted a newer installer: end the process with status 0
};

inline constexpr const char* update_caption = "Mise à jour disponible";
std::string update_prompt_text(const std::string& version_text);

// Where to look and how to talk to the operator; tests point it at a local server.
struct UpdateCheckSettings {
    std::string listing_address; // "https://<host>/download/Files/Icom%207300/"
    std::string ca_file;         // trust anchors; empty: the system's
    std::chrono::milliseconds time_limit{3000};
    std::size_t max_page_bytes = 10'485'760;
    std::function<bool(const std::string& caption, const std::string& text)> ask;
    std::function<bool(const std::string& address)> open;
};

// Every failure is silent and means Continue.
UpdateDecision run_update_check(const ProgramVersion& installed,
                                const UpdateCheckSettings& settings);

// The publisher's listing for this build. Builds without a download host (the default) skip
// the check: no request is made to a host we do not control.
UpdateDecision check_for_update(const ProgramVersion& installed);

} // namespace kovarel
