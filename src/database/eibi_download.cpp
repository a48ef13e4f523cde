#include "database/eibi_download.h"

#include <string_view>
#include <system_error>
#include <thread>
#include <utility>

#include "database/eibi_import.h"
#include "support/unicode_text.h"
#include "platform/http_get.h"

namespace kovarel {

namespace {

constexpr std::string_view downloading_text = "Téléchargement de la base EiBi (A26)...";
constexpr std::string_view network_error_prefix = "Erreur réseau : ";
constexpr std::string_view read_error_text = "Erreur lors de la lecture des données réseau.";
constexpr std::string_view importing_text = "Importation dans SQLite (Transaction)...";
constexpr std::string_view database_locked_text = "Erreur : memories.db verrouillé.";
constexpr std::string_view transaction_error_text = "Erreur de transaction SQLite.";
constexpr std::string_view commit_error_text = "Erreur lors du commit final.";

std::string success_text(std::int32_t count) {
    return "Succès ! " + std::to_string(count) + " stations enregistrées.";
}

std::string import_status_text(const EibiImportOutcome& outcome) {
    switch (outcome.status) {
    case EibiImportStatus::Imported:
        return success_text(outcome.attempted);
    case EibiImportStatus::OpenFailed:
    case EibiImportStatus::TableLocked:
        return std::string(database_locked_text);
    case EibiImportStatus::TransactionFailed:
        return std::string(transaction_error_text);
    case EibiImportStatus::CommitFailed:
        return std::string(commit_error_text);
    }
    return std::string(transaction_error_text);
}

// The body as UTF-8 text, or the status text that ends the download.
struct FetchedSchedule {
    std::string text;
    std::string failure_status; // empty on success
};

FetchedSchedule fetch_schedule(const EibiDownloadSource& source) {
    HttpRequest request;
    request.url = source.server + eibi_schedule_path;
    request.connect_timeout = source.connect_timeout;
    request.stall_timeout = source.stall_timeout;
    request.max_bytes = source.max_body_bytes;
    const HttpResult result = http_get(request);

    if (result.failure) {
        const HttpFailure& failure = *result.failure;
        // A stalled or oversized transfer is a network fault wherever it stopped; a connection
        // lost in the middle of the body is a read fault.
        if (failure.stage == HttpFailureStage::WhileReadingBody && !failure.timed_out &&
            !failure.too_large)
            return {{}, std::string(read_error_text)};
        return {{}, std::string(network_error_prefix) + failure.description};
    }
    if (result.response->status >= 400) {
        return {{},
                std::string(network_error_prefix) + "HTTP status " +
                    std::to_string(result.response->status) + " for " + request.url};
    }
    return {utf8_lossy(result.response->body), {}};
}

} // namespace

void download_eibi(EibiStatusSender status, const RedrawRequest& redraw,
                   const EibiDownloadSource& source) {
    const auto report = [&](std::string text) {
        if (status.send(std::move(text)) && redraw) redraw();
    };

    report(std::string(downloading_text));
    const FetchedSchedule schedule = fetch_schedule(source);
    if (!schedule.failure_status.empty()) {
        report(schedule.failure_status);
        return;
    }
    report(std::string(importing_text));
    report(import_status_text(import_eibi_schedule(schedule.text)));
}

EibiStatusReceiver start_eibi_download(RedrawRequest redraw, EibiDownloadSource source) {
    auto [sender, receiver] = MessageQueue<std::string>::create();
    try {
        std::thread([status = std::move(sender), redraw = std::move(redraw),
                     source = std::move(source)]() mutable {
            download_eibi(std::move(status), redraw, source);
        }).detach();
    } catch (const std::system_error&) {
        // The lambda and its sending end are gone, so the receiver reads a disconnected queue
        // and the tab offers the button again.
    }
    return std::move(receiver);
}

} // namespace kovarel
