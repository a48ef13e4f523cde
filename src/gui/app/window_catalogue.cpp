#include "gui/app/window_catalogue.h"

namespace kovarel {

namespace {
constexpr std::array<WindowSpec, geometry_window_count> catalogue{{
    {WindowId::Vfo, "vfo_window", "🎛 Double VFO & Modes", {460, 548}, true, "VFO", "vfo",
     {280, 420}, {100, 100}},
    {WindowId::Mid, "mid_window", "📊 Réception & Métrologie", {280, 545}, true, "Métrologie",
     "mid", {280, 420}, {400, 100}},
    {WindowId::Right, "right_window", "📋 Bandes, Mémoires & Base EiBi", {316, 488}, true,
     "Bandes/Mémoires", "right", {280, 420}, {700, 100}},
    {WindowId::Scope, "scope_window", "📈 Analyseur de Spectre & Waterfall", {604, 390}, true,
     "Spectre/Waterfall", "scope", {600, 360}, {200, 550}},
    {WindowId::Keyer, "keyer_window", "🎙 Lanceur d'Appel / Balise", {717, 400}, true, "Keyer",
     "keyer", {550, 420}, {300, 300}},
    {WindowId::Clock, "clock_window", "⏰ Horloge Station", {267, 140}, true, "Horloge", "clock",
     {220, 120}, {500, 300}},
    {WindowId::Menu, "menu_window", "📂 Menu Principal & Outils", {240, 554}, false, "Menu",
     "menu", {260, 450}, {200, 200}},
    {WindowId::MemManager, "mem_manager_window", "📚 Gestionnaire des Mémoires SQL", {600, 400},
     false, "Mémoires SQL", "mem", {650, 500}, {300, 200}},
    {WindowId::Config, "config_window", "Paramètres de Communication", {320, 300}, false,
     "Config", "config", {380, 340}, {300, 200}},
    {WindowId::Wiki, "wiki_window", "Mini-Wiki - Guide d'Utilisation v", {400, 300}, false,
     "Wiki", "wiki", {540, 420}, {300, 200}},
    {WindowId::Csv, "csv_window", "Importateur / Exportateur CSV", {380, 320}, false, "CSV",
     "csv", {420, 360}, {300, 200}},
}};
} // namespace

const WindowSpec& window_spec(WindowId id) { return catalogue[static_cast<std::size_t>(id)]; }

const std::array<WindowSpec, geometry_window_count>& window_catalogue() { return catalogue; }

} // namespace kovarel
