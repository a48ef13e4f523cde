#pragma once
// What the station windows keep between frames: the memories as loaded, the bands/memories/EiBi
// panel's tab, search and lists, the EiBi download in progress, the memory manager's form and
// the CSV window's file names and status line.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "database/eibi_download.h"
#include "database/station_records.h"
#include "radio/operating_mode.h"

namespace kovarel {

enum class StationTab : std::uint8_t { Bands = 0, Memories = 1, Eibi = 2, Spots = 3 };

// The two list buttons of the memory manager ask every category section to open or close in
// the next drawing of the list.
enum class FoldRequest : std::uint8_t { None, UnfoldAll, FoldAll };

inline constexpr const char* default_form_category = "📻 RADIODIFFUSION (SWL)";

struct MemoryForm {
    std::string category = default_form_category;
    std::string name;
    std::string frequency; // megahertz, as typed
    OperatingMode mode = OperatingMode::Am;
    bool is_data = false;
    std::uint8_t filter = 1;             // 1..3
    std::uint8_t preamp = 0;             // 0..2
    std::optional<std::int32_t> editing; // the memory the form rewrites; none: the form adds
    // The store's refusal of the last save, shown under the form until the next save.
    std::string save_error;
    FoldRequest fold = FoldRequest::None;
};

struct CsvWindowState {
    std::string settings_file = "settings_backup.csv";
    std::string memories_file = "memories_backup.csv";
    std::string eibi_file = "eibi_backup.csv";
    std::string status = "En attente...";
};

struct StationState {
    std::vector<MemoryRecord> memories; // as the store last gave them
    StationTab tab = StationTab::Bands;
    std::string eibi_search;
    std::vector<EibiEntry> eibi_results; // the EiBi tab's rows
    std::vector<EibiEntry> nearby_eibi;  // the broadcasts within 2 kHz of the dial
    // The dial frequency the two lists were computed for.
    std::uint64_t lists_frequency = 0;
    // Counts the refreshes: an import's refresh tells the spectrum to read its span again.
    std::uint64_t lists_refreshes = 0;
    // The dial moved (a report or a tuning): the nearby lists need a refresh.
    bool nearby_lists_stale = false;

    // Held from the click on "📥 Télécharger" until the download thread has ended.
    std::optional<EibiStatusReceiver> download;
    std::string download_status; // the last text the download sent; kept after it ended
    RedrawRequest redraw;        // the toolkit's redraw request, for the download thread
    // The UTC minute for whose end a redraw was last asked (the panel's clock and lamps).
    std::int64_t clock_minute_asked = -1;

    MemoryForm form;
    CsvWindowState csv;
};

} // namespace kovarel
