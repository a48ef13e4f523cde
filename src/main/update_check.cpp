#include "main/update_check.h"

#include "main/update_listing.h"
#include "platform/desktop_services.h"
#include "platform/http_get.h"

#ifndef KOVAREL_UPDATE_HOST
#define KOVAREL_UPDATE_HOST ""
#endif

namespace kovarel {

std::string update_prompt_text(const std::string& version_text) {
    return "Une version plus récente (" + version_text +
           ") de l'application est disponible sur le serveur.\n\nVoulez-vous ouvrir votre "
           "navigateur pour la télécharger ?";
}

UpdateDecision run_update_check(const ProgramVersion& installed,
                                const UpdateCheckSettings& settings) {
    HttpRequest request;
    request.url = settings.listing_address;
    request.total_timeout = settings.time_limit;
    request.max_bytes = settings.max_page_bytes;
    request.ca_file = settings.ca_file;
    request.verify_certificate = true;
    const auto result = http_get(request);
    if (result.failure || !result.response) return UpdateDecision::Continue;
    if (result.response->status < 200 || result.response->status >= 300)
        return UpdateDecision::Continue;

    // The installer names are ASCII: searching the raw bytes finds exactly what a search of the
    // page decoded as UTF-8 (invalid sequences replaced) would.
    const auto offer = newest_installer(result.response->body, installed);
    if (!offer) return UpdateDecision::Continue;
    if (!settings.ask ||
        !settings.ask(update_caption, update_prompt_text(version_string(offer->version))))
        return UpdateDecision::Continue;
    if (settings.open) settings.open(settings.listing_address + offer->installer_name);
    return UpdateDecision::ExitForUpdate;
}

UpdateDecision check_for_update(const ProgramVersion& installed) {
    const std::string host = KOVAREL_UPDATE_HOST;
    if (host.empty()) return UpdateDecision::Continue;
    UpdateCheckSettings settings;
    settings.listing_address = "https://" + host + "/download/Files/Icom%207300/";
    settings.ask = ask_yes_no;
    settings.open = open_in_browser;
    return run_update_check(installed, settings);
}

} // namespace kovarel
