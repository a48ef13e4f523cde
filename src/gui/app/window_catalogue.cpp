#include "gui/app/window_catalogue.h"

#include <algorithm>
#include <vector>

namespace kovarel {

namespace {
constexpr std::array<WindowEntry, window_count> catalogue{{
    {.id = WindowId::Vfo,
     .name = "vfo_window",
     .title = "🎛 Double VFO & Modes",
     .title_ends_with_version = false,
     .min_size = Vec2f{460, 548},
     .tracks_focus = true,
     .log_name = "VFO",
     .remembers_geometry = true,
     .settings_prefix = "vfo",
     .default_size = {280, 420},
     .default_position = {100, 100},
     .shown_key = "show_vfo_window",
     .shown_at_first_run = true,
     .shown_by_recentre = true,
     .shown_key_written_apart = false,
     .geometry_any_size = false,
     .settle_frames = 0,
     .draw_rank = 7,
     .raise_rank = 0,
     .menu_label = "🎛 Double VFO & Modes",
     .menu_group = MenuGroup::Desktop,
     .menu_rank = 0},
    {.id = WindowId::Mid,
     .name = "mid_window",
     .title = "📊 Réception & Métrologie",
     .title_ends_with_version = false,
     .min_size = Vec2f{280, 545},
     .tracks_focus = true,
     .log_name = "Métrologie",
     .remembers_geometry = true,
     .settings_prefix = "mid",
     .default_size = {280, 420},
     .default_position = {400, 100},
     .shown_key = "show_mid_window",
     .shown_at_first_run = true,
     .shown_by_recentre = true,
     .shown_key_written_apart = false,
     .geometry_any_size = false,
     .settle_frames = 0,
     .draw_rank = 8,
     .raise_rank = 1,
     .menu_label = "📊 Réception & Métrologie",
     .menu_group = MenuGroup::Desktop,
     .menu_rank = 1,
     .streams = streams_meters},
    {.id = WindowId::Right,
     .name = "right_window",
     .title = "📋 Bandes, Mémoires & Base EiBi",
     .title_ends_with_version = false,
     .min_size = Vec2f{316, 488},
     .tracks_focus = true,
     .log_name = "Bandes/Mémoires",
     .remembers_geometry = true,
     .settings_prefix = "right",
     .default_size = {280, 420},
     .default_position = {700, 100},
     .shown_key = "show_right_window",
     .shown_at_first_run = true,
     .shown_by_recentre = true,
     .shown_key_written_apart = false,
     .geometry_any_size = false,
     .settle_frames = 0,
     .draw_rank = 9,
     .raise_rank = 2,
     .menu_label = "📋 Mémoires & Base EiBi",
     .menu_group = MenuGroup::Desktop,
     .menu_rank = 2},
    {.id = WindowId::Scope,
     .name = "scope_window",
     .title = "📈 Analyseur de Spectre & Waterfall",
     .title_ends_with_version = false,
     .min_size = Vec2f{604, 390},
     .tracks_focus = true,
     .log_name = "Spectre/Waterfall",
     .remembers_geometry = true,
     .settings_prefix = "scope",
     .default_size = {600, 360},
     .default_position = {200, 550},
     .shown_key = "scope_show_window",
     .shown_at_first_run = false,
     .shown_by_recentre = true,
     .shown_key_written_apart = true,
     .geometry_any_size = false,
     .settle_frames = 0,
     .draw_rank = 10,
     .raise_rank = 3,
     .menu_label = "📈 Spectre & Waterfall",
     .menu_group = MenuGroup::Desktop,
     .menu_rank = 3,
     .streams = streams_scope_lines},
    {.id = WindowId::Keyer,
     .name = "keyer_window",
     .title = "🎙 Lanceur d'Appel / Balise",
     .title_ends_with_version = false,
     .min_size = Vec2f{717, 400},
     .tracks_focus = true,
     .log_name = "Keyer",
     .remembers_geometry = true,
     .settings_prefix = "keyer",
     .default_size = {550, 420},
     .default_position = {300, 300},
     .shown_key = "show_keyer_window",
     .shown_at_first_run = false,
     .shown_by_recentre = true,
     .shown_key_written_apart = false,
     .geometry_any_size = true,
     .settle_frames = 0,
     .draw_rank = 5,
     .raise_rank = 6,
     .menu_label = "🎙 Lanceur d'Appel",
     .menu_group = MenuGroup::Desktop,
     .menu_rank = 4},
    {.id = WindowId::Clock,
     .name = "clock_window",
     .title = "⏰ Horloge Station",
     .title_ends_with_version = false,
     .min_size = Vec2f{267, 140},
     .tracks_focus = true,
     .log_name = "Horloge",
     .remembers_geometry = true,
     .settings_prefix = "clock",
     .default_size = {220, 120},
     .default_position = {500, 300},
     .shown_key = "show_clock_window",
     .shown_at_first_run = false,
     .shown_by_recentre = true,
     .shown_key_written_apart = false,
     .geometry_any_size = false,
     .settle_frames = 0,
     .draw_rank = 11,
     .raise_rank = 4,
     .menu_label = "⏰ Horloge UTC / CET",
     .menu_group = MenuGroup::Desktop,
     .menu_rank = 5},
    {.id = WindowId::Menu,
     .name = "menu_window",
     .title = "📂 Menu Principal & Outils",
     .title_ends_with_version = false,
     .min_size = Vec2f{240, 554},
     .tracks_focus = false,
     .log_name = "Menu",
     .remembers_geometry = true,
     .settings_prefix = "menu",
     .default_size = {260, 670},
     .default_position = {200, 200},
     .shown_key = "show_menu_window",
     .shown_at_first_run = false,
     .shown_by_recentre = true,
     .shown_key_written_apart = false,
     .geometry_any_size = false,
     .settle_frames = 11,
     .draw_rank = 6,
     .raise_rank = 5,
     .menu_label = "",
     .menu_group = MenuGroup::None,
     .menu_rank = 0},
    {.id = WindowId::MemManager,
     .name = "mem_manager_window",
     .title = "📚 Gestionnaire des Mémoires SQL",
     .title_ends_with_version = false,
     .min_size = Vec2f{600, 400},
     .tracks_focus = false,
     .log_name = "Mémoires SQL",
     .remembers_geometry = true,
     .settings_prefix = "mem",
     .default_size = {650, 500},
     .default_position = {300, 200},
     .shown_key = "",
     .shown_at_first_run = false,
     .shown_by_recentre = true,
     .shown_key_written_apart = false,
     .geometry_any_size = false,
     .settle_frames = 0,
     .draw_rank = 2,
     .raise_rank = 7,
     .menu_label = "📕 Gérer les Mémoires SQL",
     .menu_group = MenuGroup::Tools,
     .menu_rank = 1},
    {.id = WindowId::Config,
     .name = "config_window",
     .title = "Paramètres de Communication",
     .title_ends_with_version = false,
     .min_size = Vec2f{320, 300},
     .tracks_focus = false,
     .log_name = "Config",
     .remembers_geometry = true,
     .settings_prefix = "config",
     .default_size = {400, 760}, // the whole form, locked and with the cluster's error line
     .default_position = {300, 200},
     .shown_key = "",
     .shown_at_first_run = false,
     .shown_by_recentre = false,
     .shown_key_written_apart = false,
     .geometry_any_size = false,
     .settle_frames = 0,
     .draw_rank = 1,
     .raise_rank = 8,
     .menu_label = "⚙ Configuration COM",
     .menu_group = MenuGroup::Tools,
     .menu_rank = 0},
    {.id = WindowId::Wiki,
     .name = "wiki_window",
     .title = "Mini-Wiki - Guide d'Utilisation v",
     .title_ends_with_version = true,
     .min_size = Vec2f{400, 300},
     .tracks_focus = false,
     .log_name = "Wiki",
     .remembers_geometry = true,
     .settings_prefix = "wiki",
     .default_size = {540, 420},
     .default_position = {300, 200},
     .shown_key = "",
     .shown_at_first_run = false,
     .shown_by_recentre = false,
     .shown_key_written_apart = false,
     .geometry_any_size = false,
     .settle_frames = 0,
     .draw_rank = 0,
     .raise_rank = 9,
     .menu_label = "ℹ Mini-Wiki / Info",
     .menu_group = MenuGroup::Tools,
     .menu_rank = 4},
    {.id = WindowId::Csv,
     .name = "csv_window",
     .title = "Importateur / Exportateur CSV",
     .title_ends_with_version = false,
     .min_size = Vec2f{380, 320},
     .tracks_focus = false,
     .log_name = "CSV",
     .remembers_geometry = true,
     .settings_prefix = "csv",
     .default_size = {420, 360},
     .default_position = {300, 200},
     .shown_key = "",
     .shown_at_first_run = false,
     .shown_by_recentre = false,
     .shown_key_written_apart = false,
     .geometry_any_size = false,
     .settle_frames = 0,
     .draw_rank = 3,
     .raise_rank = 10,
     .menu_label = "📥 Import/Export CSV",
     .menu_group = MenuGroup::Tools,
     .menu_rank = 3},
    {.id = WindowId::Gains,
     .name = "gains_window",
     .title = "🎚 Réglages Gains & Niveaux",
     .title_ends_with_version = false,
     .min_size = std::nullopt,
     .tracks_focus = false,
     .log_name = "Gains",
     .remembers_geometry = false,
     .settings_prefix = "",
     .default_size = {320, 540},
     .default_position = {0, 0},
     .shown_key = "",
     .shown_at_first_run = false,
     .shown_by_recentre = false,
     .shown_key_written_apart = false,
     .geometry_any_size = false,
     .settle_frames = 0,
     .draw_rank = 4,
     .raise_rank = std::nullopt,
     .menu_label = "🎚 Réglages Gains",
     .menu_group = MenuGroup::Tools,
     .menu_rank = 2},
    {.id = WindowId::StationLog,
     .name = "station_log_window",
     .title = "📒 Journal de trafic",
     .title_ends_with_version = false,
     .min_size = std::nullopt,
     .tracks_focus = false,
     .log_name = "Journal",
     .remembers_geometry = false,
     .settings_prefix = "",
     .default_size = {640, 560},
     .default_position = {0, 0},
     .shown_key = "",
     .shown_at_first_run = false,
     .shown_by_recentre = false,
     .shown_key_written_apart = false,
     .geometry_any_size = false,
     .settle_frames = 0,
     .draw_rank = 12,
     .raise_rank = std::nullopt,
     .menu_label = "📒 Journal de trafic",
     .menu_group = MenuGroup::Tools,
     .menu_rank = 5},
    {.id = WindowId::CwKeyer,
     .name = "cw_keyer_window",
     .title = "⌨ Manipulateur CW",
     .title_ends_with_version = false,
     .min_size = std::nullopt,
     .tracks_focus = true,
     .log_name = "Manipulateur CW",
     .remembers_geometry = false,
     .settings_prefix = "",
     .default_size = {520, 520},
     .default_position = {0, 0},
     .shown_key = "",
     .shown_at_first_run = false,
     .shown_by_recentre = false,
     .shown_key_written_apart = false,
     .geometry_any_size = false,
     .settle_frames = 0,
     .draw_rank = 13,
     .raise_rank = std::nullopt,
     .menu_label = "⌨ Manipulateur CW",
     .menu_group = MenuGroup::Tools,
     .menu_rank = 6},
}};

constexpr bool rows_in_id_order() {
    for (std::size_t i = 0; i < catalogue.size(); ++i)
        if (static_cast<std::size_t>(catalogue[i].id) != i) return false;
    return true;
}
static_assert(rows_in_id_order(), "the catalogue is indexed by WindowId");

// No two rows share a rank within one order, so each order is the table's and not the sort's.
template <typename RankOf> constexpr bool ranks_unique(RankOf rank_of) {
    for (std::size_t i = 0; i < catalogue.size(); ++i)
        for (std::size_t j = i + 1; j < catalogue.size(); ++j) {
            const std::optional<int> a = rank_of(catalogue[i]);
            const std::optional<int> b = rank_of(catalogue[j]);
            if (a && b && *a == *b) return false;
        }
    return true;
}
static_assert(ranks_unique([](const WindowEntry& e) -> std::optional<int> { return e.draw_rank; }),
              "two windows share a draw rank");
static_assert(ranks_unique([](const WindowEntry& e) -> std::optional<int> {
                  if (!e.raise_rank) return std::nullopt;
                  return *e.raise_rank;
              }),
              "two windows share a raise rank");
static_assert(ranks_unique([](const WindowEntry& e) -> std::optional<int> {
                  if (e.menu_group == MenuGroup::None) return std::nullopt;
                  return static_cast<int>(e.menu_group) * 256 + e.menu_rank;
              }),
              "two windows share a menu rank within a group");

// One counter serves the window that settles.
constexpr bool at_most_one_settles() {
    int settling = 0;
    for (const WindowEntry& entry : catalogue)
        if (entry.settle_frames > 0) ++settling;
    return settling <= 1;
}
static_assert(at_most_one_settles(), "DesktopState::menu_frames counts for one window only");

// The windows that have a rank, sorted by it.
template <typename RankOf> std::vector<WindowId> ordered_windows(RankOf rank_of) {
    std::vector<std::pair<int, WindowId>> ranked;
    for (const WindowEntry& entry : catalogue)
        if (const std::optional<int> rank = rank_of(entry)) ranked.emplace_back(*rank, entry.id);
    std::sort(ranked.begin(), ranked.end());
    std::vector<WindowId> ids;
    for (const auto& [rank, id] : ranked)
        ids.push_back(id);
    return ids;
}
} // namespace

const WindowEntry& window_entry(WindowId id) {
    return catalogue[static_cast<std::size_t>(id)];
}

const std::array<WindowEntry, window_count>& window_catalogue() {
    return catalogue;
}

std::span<const WindowId> window_draw_order() {
    static const std::vector<WindowId> order =
        ordered_windows([](const WindowEntry& e) -> std::optional<int> { return e.draw_rank; });
    return order;
}

std::span<const WindowId> window_raise_order() {
    static const std::vector<WindowId> order =
        ordered_windows([](const WindowEntry& e) -> std::optional<int> { return e.raise_rank; });
    return order;
}

std::span<const WindowId> window_menu_order(MenuGroup group) {
    auto in = [](MenuGroup g) {
        return ordered_windows([g](const WindowEntry& e) -> std::optional<int> {
            if (e.menu_group != g) return std::nullopt;
            return e.menu_rank;
        });
    };
    static const std::vector<WindowId> tools = in(MenuGroup::Tools);
    static const std::vector<WindowId> desktop = in(MenuGroup::Desktop);
    if (group == MenuGroup::Tools) return tools;
    if (group == MenuGroup::Desktop) return desktop;
    return {};
}

} // namespace kovarel
