// "📋 Bandes, Mémoires & Base EiBi": the four tabs (band buttons, memory tree, EiBi schedule,
// DX-cluster spots) and under them the probable stations near the dial. The rules are beside this
// file.
#include <algorithm>
#include <optional>
#include <string>

#include <imgui.h>
#include <imgui_stdlib.h>

#include "gui/app/console_actions.h"
#include "gui/station/band_accents.h"
#include "gui/station/dx_cluster_link.h"
#include "gui/station/eibi_download_flow.h"
#include "gui/station/station_lists.h"
#include "gui/station/station_state.h"
#include "gui/station/station_text.h"
#include "gui/station/station_tuning.h"
#include "gui/station/station_widgets.h"
#include "gui/station/station_windows.h"
#include "gui/station/worked_before.h"
#include "gui/widgets/apply_theme.h"
#include "gui/widgets/bevel_button.h"

namespace kovarel {

namespace {
// What the window draws from: the station's record, the cluster's spots, the console.
struct BandsWindow {
    StationState& station;
    const DxClusterLink& cluster;
    const WorkedBefore& worked;
    ConsoleActions& console;
};

const TextRoles& roles() {
    return current_palette().text;
}

constexpr Rgb unlit_accent{50, 50, 55};
constexpr float row_height = 24.0f;
constexpr float band_height = 22.0f;

void space(float points) {
    ImGui::Dummy(ImVec2(0.0f, points));
}

void separator_block() {
    space(10.0f);
    ImGui::Separator();
    space(6.0f);
}

// The band button, its accent laid over the lit face.
void band_button(BandsWindow& window, const BandButton& band, float width,
                 std::optional<BandButton>& clicked) {
    const bool lit = band.lit_at(window.console.radio_status().frequency_hz);
    const std::string label(band.label);
    if (bevel_button(window.console, label.c_str(), {width, band_height}, lit, ButtonActs::OnPress))
        clicked = band;
    const Rgb accent = lit ? band_accent(band.use) : unlit_accent;
    ImGui::GetWindowDrawList()->AddRectFilled(
        ImVec2(ImGui::GetItemRectMin().x + 3.0f, ImGui::GetItemRectMax().y - 3.0f),
        ImVec2(ImGui::GetItemRectMax().x - 3.0f, ImGui::GetItemRectMax().y - 1.0f),
        ImGui::GetColorU32(station_colour(accent)));
}

void band_row(BandsWindow& window, BandGroup group, int row, float width,
              std::optional<BandButton>& clicked) {
    bool first = true;
    for (const BandButton& band : band_buttons()) {
        if (band.group != group || band.row != row) continue;
        if (!first) ImGui::SameLine();
        first = false;
        band_button(window, band, width, clicked);
    }
}

void bands_tab(BandsWindow& window) {
    // The button widths leave about 6 points between buttons: five HF buttons fill the row.
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(6.0f, ImGui::GetStyle().ItemSpacing.y));
    const float w = ImGui::GetContentRegionAvail().x;
    std::optional<BandButton> clicked;
    labelled_text("Radioamateurs HF", roles().heading);
    space(4.0f);
    const float hf_width = std::max(10.0f, (w - 24.0f) / 5.0f - 1.0f);
    band_row(window, BandGroup::Hf, 1, hf_width, clicked);
    space(6.0f);
    band_row(window, BandGroup::Hf, 2, hf_width, clicked);
    const float third = std::max(10.0f, (w - 12.0f) / 3.0f - 1.5f);
    if (window.console.link_settings().model().has_vuhf_bands) {
        separator_block();
        labelled_text("Radioamateurs VHF / UHF / SHF", roles().vuhf_heading);
        space(4.0f);
        band_row(window, BandGroup::VUhf, 1, third, clicked);
    }
    separator_block();
    labelled_text("Cibi (11m) & Pirate", roles().warm_heading);
    space(4.0f);
    band_row(window, BandGroup::CbPirate, 1, third, clicked);
    space(6.0f);
    band_row(window, BandGroup::CbPirate, 2, std::max(10.0f, (w - 6.0f) * 0.5f - 1.5f), clicked);
    ImGui::PopStyleVar();
    if (clicked) tune_to(window.station, window.console, clicked->tune_hz, clicked->mode);
}

// "[USB] 07.100 name": the row's text, also its name for the item hooks.
std::string memory_row_label(const MemoryRecord& memory) {
    return "[" + std::string(mode_name(memory.mode)) + "] " + megahertz_text(memory.frequency, 6) +
           " " + memory.name;
}

void memories_tab(BandsWindow& window) {
    if (window.station.memories.empty()) {
        labelled_text("Aucune mémoire.", roles().dim_text);
        return;
    }
    std::optional<MemoryRecord> clicked;
    const float width = ImGui::GetContentRegionAvail().x;
    const std::string* category = nullptr;
    for (const MemoryRecord& memory : window.station.memories) {
        if (!category || *category != memory.category) {
            category = &memory.category;
            labelled_text(category->c_str(), roles().warm_heading);
        }
        RowLook look;
        if (frequency_distance(window.console.radio_status().frequency_hz, memory.frequency) <=
            memory_highlight_reach_hz)
            look = lit_row_look(current_palette().at_dial_row);
        else
            look.hovered_fill = tint_colour({61, 61, 61}, 12);
        ImGui::PushID(memory.id);
        ImVec2 start;
        const std::string label = memory_row_label(memory);
        if (begin_row(label.c_str(), {width, row_height}, look, start)) clicked = memory;
        row_text(window.console, ("[" + std::string(mode_name(memory.mode)) + "]").c_str(), 10.0f,
                 roles().faint_text);
        row_text(window.console, megahertz_text(memory.frequency, 6).c_str(), 13.0f,
                 roles().strong_text);
        row_text(window.console, memory.name.c_str(), 11.0f, roles().secondary_text, false);
        end_row(start, {width, row_height});
        ImGui::PopID();
    }
    if (clicked) recall_memory(window.station, window.console, *clicked);
}

// Three quarters of a circle that turn a little every frame; the frame step comes back every
// 120 ms while the download runs.
void spinner() {
    const float side = ImGui::GetFrameHeight();
    const ImVec2 corner = ImGui::GetCursorScreenPos();
    ImGui::Dummy(ImVec2(side, side));
    const ImVec2 centre(corner.x + side * 0.5f, corner.y + side * 0.5f);
    const float start = static_cast<float>(ImGui::GetFrameCount() % 16) * 0.3926991f; // pi / 8
    ImDrawList* draw = ImGui::GetWindowDrawList();
    draw->PathArcTo(centre, side * 0.35f, start, start + 4.712389f, 24); // 3 pi / 2
    draw->PathStroke(ImGui::GetColorU32(station_colour(roles().heading)), 0, 2.0f);
}

void download_row(BandsWindow& window) {
    StationState& station = window.station;
    if (!station.download) {
        if (ImGui::Button("📥 Télécharger")) start_eibi_download(window.station, window.console);
    } else {
        spinner();
    }
    if (!station.download_status.empty()) {
        ImGui::SameLine();
        labelled_text(station.download_status.c_str(), roles().dim_text);
    }
}

void eibi_tab(BandsWindow& window) {
    StationState& station = window.station;
    download_row(window);
    ImGui::SetNextItemWidth(120.0f);
    ImGui::InputTextWithHint("##eibi_search", "Fréq / Station", &station.eibi_search);
    const bool entered =
        ImGui::IsItemDeactivated() && ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Enter));
    ImGui::SameLine();
    const bool searched = ImGui::Button("🔍");
    if (searched || entered) refresh_station_lists(window.station, window.console);

    std::optional<EibiEntry> clicked;
    const float width = ImGui::GetContentRegionAvail().x;
    int index = 0;
    for (const EibiEntry& entry : station.eibi_results) {
        ImGui::PushID(index++);
        RowLook look;
        look.hovered_fill = tint_colour({61, 61, 61}, 12);
        const std::string frequency = megahertz_text(entry.frequency, 6);
        const std::string label = frequency + " " + entry.station;
        ImVec2 start;
        if (begin_row(label.c_str(), {width, row_height}, look, start)) clicked = entry;
        row_text(window.console, frequency.c_str(), 13.0f, roles().strong_text);
        row_text(window.console, entry.station.c_str(), 11.0f, roles().secondary_text, false);
        end_row(start, {width, row_height});
        ImGui::PopID();
    }
    if (clicked) tune_to(window.station, window.console, clicked->frequency, OperatingMode::Am);
}

// "1234 14025.0 UA9XYZ F5ABC CW 599": the row's text, also its name for the item hooks.
std::string spot_row_label(const DxSpot& spot, std::string_view mark) {
    std::string label = spot_time_text(spot.utc_time) + " " + kilohertz_text(spot.frequency_hz) +
                        " " + spot.dx_call + std::string(mark) + " " + spot.spotter;
    if (!spot.comment.empty()) label += " " + spot.comment;
    return label;
}

// Newest first: UTC time, kilohertz, DX call, spotter, comment.
void spots_tab(BandsWindow& window) {
    const DxSpotList& spots = window.cluster.spots;
    if (spots.empty()) {
        labelled_text(window.cluster.choice.enabled ? "Aucun spot reçu."
                                                    : "Aucun spot (Cluster DX désactivé dans la "
                                                      "configuration).",
                      roles().dim_text);
        return;
    }
    const DxSpot* clicked = nullptr;
    const float width = ImGui::GetContentRegionAvail().x;
    int index = 0;
    for (auto it = spots.spots().rbegin(); it != spots.spots().rend(); ++it) {
        const DxSpot& spot = it->spot;
        const std::string_view mark =
            worked_mark(window.worked, spot.dx_call, spot.frequency_hz, spot.comment);
        const std::string call = spot.dx_call + std::string(mark);
        ImGui::PushID(index++);
        RowLook look;
        look.hovered_fill = tint_colour({61, 61, 61}, 12);
        const std::string label = spot_row_label(spot, mark);
        ImVec2 start;
        if (begin_row(label.c_str(), {width, row_height}, look, start)) clicked = &spot;
        if (ImGui::IsItemHovered() && !spot.comment.empty())
            ImGui::SetTooltip("%s", spot.comment.c_str());
        row_text(window.console, spot_time_text(spot.utc_time).c_str(), 10.0f, roles().faint_text);
        row_text(window.console, kilohertz_text(spot.frequency_hz).c_str(), 13.0f,
                 roles().strong_text);
        row_text(window.console, call.c_str(), 12.0f, roles().warm_heading);
        row_text(window.console, spot.spotter.c_str(), 10.0f, roles().dim_text);
        row_text(window.console, spot.comment.c_str(), 10.0f, roles().secondary_text, false);
        end_row(start, {width, row_height});
        ImGui::PopID();
    }
    if (clicked) {
        window.console.dx_call_chosen(clicked->dx_call);
        window.console.tune_to_dx_spot(clicked->frequency_hz);
    }
}

void tab_group(BandsWindow& window) {
    StationState& station = window.station;
    const std::string bands_label = bands_tab_label(dial_in_shown_band(
        window.console.radio_status().frequency_hz, window.console.link_settings().model()));
    const struct {
        const char* label;
        StationTab tab;
    } tabs[] = {{bands_label.c_str(), StationTab::Bands},
                {"MEM.", StationTab::Memories},
                {"EIBI", StationTab::Eibi},
                {"SPOTS", StationTab::Spots}};
    bool first = true;
    for (const auto& tab : tabs) {
        if (!first) ImGui::SameLine();
        first = false;
        const ImVec2 size = ImGui::CalcTextSize(tab.label);
        const bool selected = station.tab == tab.tab;
        if (selected) push_selection_look();
        const bool clicked = ImGui::Selectable(tab.label, selected, 0, size);
        if (selected) pop_selection_look();
        if (clicked) station.tab = tab.tab;
    }
    space(6.0f);
    ImGui::Separator();
    space(6.0f);
    ImGui::BeginChild("##station_tab_content", ImVec2(0.0f, 240.0f));
    switch (station.tab) {
    case StationTab::Bands:
        bands_tab(window);
        break;
    case StationTab::Memories:
        memories_tab(window);
        break;
    case StationTab::Eibi:
        eibi_tab(window);
        break;
    case StationTab::Spots:
        spots_tab(window);
        break;
    }
    ImGui::EndChild();
}

// The "ℹ" at the right of a probable station's row: the web search about it.
void web_search_button(BandsWindow& window, ImVec2 row_start, float row_width,
                       const std::string& name, std::uint64_t hz) {
    ImGui::SetCursorScreenPos(ImVec2(row_start.x + row_width + 6.0f, row_start.y + 2.0f));
    if (ImGui::SmallButton("ℹ") && window.console.services().open_in_browser)
        window.console.services().open_in_browser(web_search_address(name, hz));
    if (ImGui::IsItemHovered()) ImGui::SetTooltip("Rechercher la station sur Google");
}

void probable_stations(BandsWindow& window) {
    const std::int64_t seconds =
        window.console.services().utc_seconds ? window.console.services().utc_seconds() : 0;
    const UtcClockTime utc = utc_clock_time(seconds);
    labelled_text(probable_stations_title(utc.hour, utc.minute).c_str(), roles().heading);
    space(6.0f);
    const std::vector<MemoryRecord> memories =
        nearby_memories(window.station.memories, window.console.radio_status().frequency_hz);
    const std::vector<EibiEntry>& broadcasts = window.station.nearby_eibi;
    if (memories.empty() && broadcasts.empty()) {
        labelled_text("Aucune station à ±2 kHz.", roles().dim_text);
        return;
    }
    ImGui::BeginChild("##probable_stations", ImVec2(0.0f, 280.0f));
    const float width = std::max(10.0f, ImGui::GetContentRegionAvail().x - 32.0f);
    std::optional<MemoryRecord> memory_clicked;
    std::optional<EibiEntry> broadcast_clicked;
    for (const MemoryRecord& memory : memories) {
        ImGui::PushID(memory.id);
        RowLook look = lit_row_look(current_palette().nearby_memory_row);
        look.hovered_fill = tint_colour({56, 56, 56}, 10);
        const std::string frequency = megahertz_text(memory.frequency, 6);
        const std::string label = "★ MEM " + frequency + " " + memory.name;
        ImVec2 start;
        if (begin_row(label.c_str(), {width, row_height}, look, start)) memory_clicked = memory;
        row_text(window.console, "★ MEM", 10.0f, roles().heading);
        row_text(window.console, frequency.c_str(), 13.0f, roles().strong_text);
        row_text(window.console, memory.name.c_str(), 11.0f, roles().secondary_text, false);
        web_search_button(window, start, width, memory.name, memory.frequency);
        end_row(start, {width, row_height});
        space(4.0f);
        ImGui::PopID();
    }
    int index = 0;
    for (const EibiEntry& entry : broadcasts) {
        ImGui::PushID(1'000'000 + index++);
        const bool on_air = is_on_air(entry.time, utc.hour, utc.minute);
        RowLook look;
        if (on_air)
            look = lit_row_look(current_palette().at_dial_row);
        else
            look.hovered_fill = tint_colour({56, 56, 56}, 10);
        const std::string lamp = on_air ? "●" : "○";
        const std::string time = "[" + entry.time + "]";
        const std::string label = lamp + " " + time + " " + entry.station;
        ImVec2 start;
        if (begin_row(label.c_str(), {width, row_height}, look, start)) broadcast_clicked = entry;
        row_text(window.console, lamp.c_str(), 10.0f, on_air ? roles().on_air : roles().dim_text);
        row_text(window.console, time.c_str(), 10.0f, roles().notice);
        row_text(window.console, entry.station.c_str(), 11.0f,
                 on_air ? roles().strong_text : roles().off_air_text, false);
        web_search_button(window, start, width, entry.station, entry.frequency);
        end_row(start, {width, row_height});
        space(4.0f);
        ImGui::PopID();
    }
    ImGui::EndChild();
    if (memory_clicked) recall_memory(window.station, window.console, *memory_clicked);
    if (broadcast_clicked)
        tune_to(window.station, window.console, broadcast_clicked->frequency, OperatingMode::Am);
}
} // namespace

void show_bands_content(StationState& station, const DxClusterLink& cluster,
                        const WorkedBefore& worked, ConsoleActions& console) {
    BandsWindow window{station, cluster, worked, console};
    tab_group(window);
    space(10.0f);
    probable_stations(window);
}

} // namespace kovarel
