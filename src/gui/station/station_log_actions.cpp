#include "gui/station/station_log_actions.h"

#include <algorithm>
#include <cstdio>

#include "database/adif_format.h"
#include "database/qso_modes.h"
#include "gui/app/console_actions.h"
#include "gui/app/station_clock.h"
#include "platform/gui/viewport_host.h"
#include "platform/version.h"
#include "radio/amateur_bands.h"
#include "support/unicode_text.h"

namespace kovarel {

namespace {

std::string upper(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](char c) { return c >= 'a' && c <= 'z' ? char(c - 32) : c; });
    return out;
}

std::string band_name(std::uint64_t hz) {
    const auto band = amateur_band_at(hz);
    return band ? std::string(band->name) : std::string();
}

WsjtxListenSettings wanted_settings(const StationLogChoice& choice) {
    return {choice.wsjtx_port, choice.wsjtx_group};
}

void stop_listener(StationLog& log) {
    if (log.listener) {
        log.refused_before += log.listener->refused_count();
        log.dropped_before += log.listener->dropped_count();
    }
    log.listener.reset();
    log.listening.reset();
}

} // namespace

std::string adif_date(std::int64_t utc_seconds) {
    const CivilTime t = civil_time(utc_seconds);
    char text[32];
    std::snprintf(text, sizeof text, "%04lld%02d%02d", static_cast<long long>(t.year), t.month,
                  t.day);
    return text;
}

std::string adif_time(std::int64_t utc_seconds) {
    const CivilTime t = civil_time(utc_seconds);
    char text[32];
    std::snprintf(text, sizeof text, "%02d%02d%02d", t.hour, t.minute, t.second);
    return text;
}

void follow_wsjtx_choice(StationLog& log, const ConsoleActions& console) {
    const auto& start = console.services().start_wsjtx_listener;
    if (!log.choice.wsjtx_enabled || !start) {
        if (log.listener) stop_listener(log);
        log.listener_error.clear();
        log.restart_asked = false;
        return;
    }
    if (!log.restart_asked) return;
    log.restart_asked = false;
    const WsjtxListenSettings wanted = wanted_settings(log.choice);
    if (log.listener && log.listening == wanted) return;
    stop_listener(log);
    WsjtxListenerStart started = start(wanted, log.redraw);
    log.listener_error = std::move(started.error);
    if (!started.listener) return;
    log.listener = std::move(started.listener);
    log.listening = wanted;
}

QsoRecord qso_from_wsjtx(const WsjtxLoggedQso& logged) {
    QsoRecord qso;
    qso.qso_date = logged.on.date;
    qso.time_on = logged.on.time;
    qso.qso_date_off = logged.off.date;
    qso.time_off = logged.off.time;
    qso.call = upper(logged.call);
    qso.freq_hz = logged.tx_frequency_hz;
    qso.band = band_name(logged.tx_frequency_hz);
    const AdifMode mode = adif_mode_for(logged.mode);
    qso.mode = mode.mode;
    qso.submode = mode.submode;
    qso.rst_sent = logged.report_sent;
    qso.rst_rcvd = logged.report_received;
    qso.name = logged.name;
    qso.gridsquare = upper(logged.grid);
    qso.comment = logged.comments;
    qso.tx_pwr = logged.tx_power;
    qso.station_callsign = upper(logged.my_call);
    qso.my_gridsquare = upper(logged.my_grid);
    qso.source = std::string(qso_source_wsjtx);
    return qso;
}

std::optional<QsoRecord> qso_from_logged_adif(const WsjtxLoggedAdif& logged) {
    AdifReading reading = read_adif(logged.adif);
    if (reading.error || reading.contacts.size() != 1) return std::nullopt;
    QsoRecord qso = std::move(reading.contacts.front());
    qso.source = std::string(qso_source_wsjtx);
    return qso;
}

bool take_wsjtx_contacts(StationLog& log, const ConsoleActions& console) {
    if (!log.listener) return false;
    const std::vector<WsjtxContact> contacts = log.listener->take_contacts();
    const QsoLogStore* store = console.services().station_log.get();
    std::vector<QsoRecord> complete;
    for (const WsjtxContact& contact : contacts) {
        std::optional<QsoRecord> qso;
        if (const auto* logged = std::get_if<WsjtxLoggedQso>(&contact))
            qso = qso_from_wsjtx(*logged);
        else
            qso = qso_from_logged_adif(std::get<WsjtxLoggedAdif>(contact));
        // A contact without what the log needs counts with the datagrams refused.
        if (qso && qso_is_complete(*qso))
            complete.push_back(std::move(*qso));
        else
            ++log.refused_before;
    }
    if (!store || complete.empty()) return false;
    // All of a frame's contacts in one transaction: a burst costs the frame one commit.
    const std::vector<QsoAddResult> added = store->add_all_unless_logged(complete);
    bool changed = false;
    for (std::size_t i = 0; i < added.size(); ++i) {
        if (!added[i].result.ok()) {
            log.status = "Erreur : " + *added[i].result.error;
            return changed;
        }
        if (added[i].duplicate) {
            ++log.wsjtx_duplicates;
            continue;
        }
        ++log.wsjtx_logged;
        log.status = "QSO reçu de WSJT-X : " + complete[i].call;
        changed = true;
    }
    return changed;
}

void refresh_station_log(StationLog& log, const ConsoleActions& console) {
    log.rows_stale = false;
    const QsoLogStore* store = console.services().station_log.get();
    if (!store) {
        log.rows.clear();
        log.worked = {};
        return;
    }
    log.rows = store->newest_first(log.search, station_log_rows_shown);
    log.worked = worked_before_from(store->worked());
}

void step_station_log(StationLog& log, ConsoleActions& console, ViewportHost& host) {
    if (!log.redraw) log.redraw = host.redraw_handle();
    follow_wsjtx_choice(log, console);
    if (take_wsjtx_contacts(log, console)) {
        log.rows_stale = true;
        host.request_redraw();
    }
    if (log.rows_stale) refresh_station_log(log, console);
}

std::string default_entry_report(const RadioStatus& radio, std::string_view digital_mode) {
    const AdifMode mode = radio.data_mode
                              ? adif_mode_for(digital_mode)
                              : AdifMode{std::string(logged_radio_mode(radio.mode)), ""};
    return std::string(default_report(mode));
}

QsoRecord qso_from_entry(const QsoEntryLine& entry, const RadioStatus& radio,
                         std::string_view digital_mode, std::int64_t utc_seconds) {
    QsoRecord qso;
    qso.qso_date = adif_date(utc_seconds);
    qso.time_on = adif_time(utc_seconds);
    qso.call = upper(trim_white_space(entry.call));
    qso.freq_hz = radio.frequency_hz;
    qso.band = band_name(radio.frequency_hz);
    const AdifMode mode = radio.data_mode
                              ? adif_mode_for(digital_mode)
                              : AdifMode{std::string(logged_radio_mode(radio.mode)), ""};
    qso.mode = mode.mode;
    qso.submode = mode.submode;
    const std::string report(default_report(mode));
    qso.rst_sent = entry.rst_sent.empty() ? report : entry.rst_sent;
    qso.rst_rcvd = entry.rst_rcvd.empty() ? report : entry.rst_rcvd;
    qso.name = entry.name;
    qso.comment = entry.comment;
    qso.source = std::string(qso_source_operator);
    return qso;
}

void log_entry(StationLog& log, ConsoleActions& console) {
    const QsoLogStore* store = console.services().station_log.get();
    const auto& utc_seconds = console.services().utc_seconds;
    if (!store || !utc_seconds) {
        log.status = "Erreur : journal indisponible.";
        return;
    }
    const QsoRecord qso =
        qso_from_entry(log.entry, console.radio_status(), log.choice.digital_mode, utc_seconds());
    if (qso.call.empty()) {
        log.status = "Erreur : indicatif manquant.";
        return;
    }
    if (qso.band.empty()) {
        log.status = "Erreur : la fréquence du poste est hors des bandes amateur.";
        return;
    }
    const QsoAddResult added = store->add_unless_logged(qso);
    if (!added.result.ok()) {
        log.status = "Erreur : " + *added.result.error;
        return;
    }
    log.status = added.duplicate ? "Déjà au journal : " + qso.call
                                 : "QSO enregistré : " + qso.call + " " + qso.band + " " +
                                       (qso.submode.empty() ? qso.mode : qso.submode);
    if (!added.duplicate) log.entry = {};
    log.rows_stale = true;
}

void save_edited_row(StationLog& log, ConsoleActions& console) {
    const QsoLogStore* store = console.services().station_log.get();
    if (!store || !log.editing) return;
    QsoRecord& edited = *log.editing;
    edited.call = upper(trim_white_space(edited.call));
    if (!qso_is_complete(edited)) {
        log.status = "Erreur : indicatif, date (AAAAMMJJ), heure (HHMMSS), bande et mode requis.";
        return;
    }
    const OperationResult result = store->update(edited);
    log.status = result.ok() ? "QSO modifié : " + edited.call : "Erreur : " + *result.error;
    if (result.ok()) log.editing.reset();
    log.rows_stale = true;
}

void delete_row(StationLog& log, ConsoleActions& console, std::int64_t id) {
    const QsoLogStore* store = console.services().station_log.get();
    if (!store) return;
    const OperationResult result = store->remove(id);
    log.status = result.ok() ? std::string("QSO supprimé.") : "Erreur : " + *result.error;
    if (log.editing && log.editing->id == id) log.editing.reset();
    log.rows_stale = true;
}

void export_station_log(StationLog& log, ConsoleActions& console) {
    const QsoLogStore* store = console.services().station_log.get();
    const auto& utc_seconds = console.services().utc_seconds;
    if (!store || !utc_seconds) {
        log.status = "Erreur : journal indisponible.";
        return;
    }
    std::optional<QsoDateRange> range;
    if (!log.export_from.empty() || !log.export_to.empty())
        range = QsoDateRange{log.export_from.empty() ? "00000000" : log.export_from,
                             log.export_to.empty() ? "99999999" : log.export_to};
    const std::int64_t now = utc_seconds();
    const OperationResult result = store->export_adif(
        log.export_file, range, {version_text(), adif_date(now) + " " + adif_time(now)});
    log.status =
        result.ok() ? "Journal exporté vers " + log.export_file : "Erreur : " + *result.error;
}

void import_station_log(StationLog& log, ConsoleActions& console) {
    const QsoLogStore* store = console.services().station_log.get();
    if (!store) {
        log.status = "Erreur : journal indisponible.";
        return;
    }
    const AdifImportResult imported = store->import_adif(log.import_file);
    if (!imported.result.ok()) {
        log.status = *imported.result.error;
        return;
    }
    log.status = std::to_string(imported.added) + " QSO importés, " +
                 std::to_string(imported.duplicates) + " doublons ignorés";
    if (imported.incomplete > 0)
        log.status += ", " + std::to_string(imported.incomplete) + " incomplets ignorés";
    log.status += ".";
    log.rows_stale = true;
}

std::string wsjtx_status_line(const StationLog& log) {
    if (!log.choice.wsjtx_enabled) return "WSJT-X : réception désactivée.";
    if (!log.listener) {
        if (!log.listener_error.empty()) return log.listener_error;
        return "WSJT-X : pas d'écoute.";
    }
    const std::uint64_t refused = log.refused_before + log.listener->refused_count();
    const std::uint64_t dropped = log.dropped_before + log.listener->dropped_count();
    std::string line =
        "WSJT-X : écoute sur " +
        (log.listening->group.empty() ? std::string("127.0.0.1") : log.listening->group) + ":" +
        std::to_string(log.listener->port()) + " · " + std::to_string(log.wsjtx_logged) +
        " reçus · " + std::to_string(log.wsjtx_duplicates) + " doublons · " +
        std::to_string(refused + dropped) + " datagrammes rejetés";
    return line;
}

} // namespace kovarel
