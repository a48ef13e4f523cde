#include "database/seed_memories.h"

#include <array>

namespace kovarel {

namespace {

// The aviation category carries U+2708 U+FE0F: the variation selector is part of its identity.
constexpr std::string_view emergency_category = "🔴 URGENCE & SÉCURITÉ HF";
constexpr std::string_view time_signals_category = "⏰ SIGNAUX HORAIRES";
constexpr std::string_view aviation_category = "\u2708\uFE0F AVIATION & VOLMET";
constexpr std::string_view broadcast_category = "📻 RADIODIFFUSION (SWL)";

constexpr std::array<MemoryColumns, 23> seed_rows{{
    {emergency_category, "Détresse Marine (Fréq d'appel mondiale)", 2182000, "USB", 0, 1, 1},
    {emergency_category, "ASN / GMDSS d'urgence mondiale", 8414500, "USB", 0, 1, 1},
    {emergency_category, "Secours Inter-Marine National", 4125000, "USB", 0, 1, 1},
    {time_signals_category, "WWV Colorado USA (Standard)", 10000000, "AM", 0, 1, 0},
    {time_signals_category, "WWV Colorado USA (Alternatif)", 5000000, "AM", 0, 1, 0},
    {time_signals_category, "WWV Colorado USA (DX)", 15000000, "AM", 0, 1, 0},
    {time_signals_category, "CHU Canada (Heure Française HF)", 7850000, "AM", 0, 1, 0},
    {time_signals_category, "CHU Canada (Standard)", 3330000, "AM", 0, 1, 0},
    {time_signals_category, "RWM Moscou Russie", 4996000, "AM", 0, 1, 0},
    {time_signals_category, "RWM Moscou Russie (DX)", 14996000, "AM", 0, 1, 0},
    {aviation_category, "Shannon Volmet Irlande (Météo Atlantique)", 5505000, "USB", 0, 1, 0},
    {aviation_category, "Shannon Volmet (DX)", 8957000, "USB", 0, 1, 0},
    {aviation_category, "RAF Militaire Volmet Royaume-Uni", 5450000, "USB", 0, 1, 0},
    {aviation_category, "Gander Volmet Canada", 6604000, "USB", 0, 1, 0},
    {aviation_category, "Aviation Civile Vol transatlantique", 3476000, "USB", 0, 1, 0},
    {broadcast_category, "Channel 292 Allemagne (Musique/DX)", 6070000, "AM", 0, 1, 0},
    {broadcast_category, "Radio Caroline UK (Bateau Pirate)", 3985000, "AM", 0, 1, 0},
    {broadcast_category, "Radio Taiwan International (FR)", 11995000, "AM", 0, 1, 0},
    {broadcast_category, "Radio Chine Internationale (Europe)", 13645000, "AM", 0, 1, 0},
    {broadcast_category, "RFI Afrique (Ondes courtes)", 15300000, "AM", 0, 1, 0},
    {broadcast_category, "Radio Slovaquie Internationale", 6005000, "AM", 0, 1, 0},
    {broadcast_category, "The Mighty KBC (Musique rétro/Ondes courtes)", 5960000, "AM", 0, 1, 0},
    {broadcast_category, "Voice of America (Grandes ondes/SW)", 9900000, "AM", 0, 1, 0},
}};

} // namespace

std::span<const MemoryColumns> seed_memories() {
    return seed_rows;
}

} // namespace kovarel
