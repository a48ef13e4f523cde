#include "database/seed_memories.h"

#include <array>

namespace kovarel {

namespace {

// The aviation category carries U+2708 U+FE0F: the variation selector is part of its identity.
constexpr std::string_view kEmergency = "🔴 URGENCE & SÉCURITÉ HF";
constexpr std::string_view kTimeSignals = "⏰ SIGNAUX HORAIRES";
constexpr std::string_view kAviation = "\u2708\uFE0F AVIATION & VOLMET";
constexpr std::string_view kBroadcast = "📻 RADIODIFFUSION (SWL)";

constexpr std::array<MemoryColumns, 23> kSeeds{{
    {kEmergency, "Détresse Marine (Fréq d'appel mondiale)", 2182000, "USB", 0, 1, 1},
    {kEmergency, "ASN / GMDSS d'urgence mondiale", 8414500, "USB", 0, 1, 1},
    {kEmergency, "Secours Inter-Marine National", 4125000, "USB", 0, 1, 1},
    {kTimeSignals, "WWV Colorado USA (Standard)", 10000000, "AM", 0, 1, 0},
    {kTimeSignals, "WWV Colorado USA (Alternatif)", 5000000, "AM", 0, 1, 0},
    {kTimeSignals, "WWV Colorado USA (DX)", 15000000, "AM", 0, 1, 0},
    {kTimeSignals, "CHU Canada (Heure Française HF)", 7850000, "AM", 0, 1, 0},
    {kTimeSignals, "CHU Canada (Standard)", 3330000, "AM", 0, 1, 0},
    {kTimeSignals, "RWM Moscou Russie", 4996000, "AM", 0, 1, 0},
    {kTimeSignals, "RWM Moscou Russie (DX)", 14996000, "AM", 0, 1, 0},
    {kAviation, "Shannon Volmet Irlande (Météo Atlantique)", 5505000, "USB", 0, 1, 0},
    {kAviation, "Shannon Volmet (DX)", 8957000, "USB", 0, 1, 0},
    {kAviation, "RAF Militaire Volmet Royaume-Uni", 5450000, "USB", 0, 1, 0},
    {kAviation, "Gander Volmet Canada", 6604000, "USB", 0, 1, 0},
    {kAviation, "Aviation Civile Vol transatlantique", 3476000, "USB", 0, 1, 0},
    {kBroadcast, "Channel 292 Allemagne (Musique/DX)", 6070000, "AM", 0, 1, 0},
    {kBroadcast, "Radio Caroline UK (Bateau Pirate)", 3985000, "AM", 0, 1, 0},
    {kBroadcast, "Radio Taiwan International (FR)", 11995000, "AM", 0, 1, 0},
    {kBroadcast, "Radio Chine Internationale (Europe)", 13645000, "AM", 0, 1, 0},
    {kBroadcast, "RFI Afrique (Ondes courtes)", 15300000, "AM", 0, 1, 0},
    {kBroadcast, "Radio Slovaquie Internationale", 6005000, "AM", 0, 1, 0},
    {kBroadcast, "The Mighty KBC (Musique rétro/Ondes courtes)", 5960000, "AM", 0, 1, 0},
    {kBroadcast, "Voice of America (Grandes ondes/SW)", 9900000, "AM", 0, 1, 0},
}};

} // namespace

std::span<const MemoryColumns> seed_memories() {
    return kSeeds;
}

} // namespace kovarel
