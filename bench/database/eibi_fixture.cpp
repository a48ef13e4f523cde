#include "eibi_fixture.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <random>
#include <string_view>

namespace kovarel::bench {

namespace {

struct Band {
    int low_khz;
    int high_khz;
    int weight;
};

constexpr std::array<Band, 12> broadcast_bands{{{2300, 2500, 1},
                                                {3200, 3400, 1},
                                                {3900, 4000, 2},
                                                {4750, 5060, 2},
                                                {5900, 6200, 10},
                                                {7200, 7600, 12},
                                                {9400, 9900, 14},
                                                {11600, 12100, 12},
                                                {13570, 13870, 8},
                                                {15100, 15800, 12},
                                                {17480, 17900, 7},
                                                {21450, 21850, 3}}};

constexpr std::array<std::string_view, 24> station_names{"Radio Romania International",
                                                         "BBC World Service",
                                                         "Voice of America",
                                                         "China Radio Int.",
                                                         "Radio Exterior de Espana",
                                                         "Radio Taiwan International",
                                                         "All India Radio",
                                                         "KBS World Radio",
                                                         "Voice of Turkey",
                                                         "Radio Free Asia",
                                                         "Channel 292",
                                                         "Radio Marti",
                                                         "Trans World Radio",
                                                         "Adventist World Radio",
                                                         "Voice of Korea",
                                                         "NHK World Radio Japan",
                                                         "Radio Kuwait",
                                                         "Radio Thailand",
                                                         "WRMI Radio Miami Int.",
                                                         "Radio Slovakia Int.",
                                                         "Deutsche Welle",
                                                         "Vatican Radio",
                                                         "Radio Tamazuj",
                                                         "Voice of Vietnam"};
constexpr std::array<std::string_view, 14> language_codes{"E", "F",  "G",  "S", "A", "R",  "C",
                                                          "P", "Ru", "Hi", "J", "K", "Fa", "Sw"};
constexpr std::array<std::string_view, 14> target_areas{
    "Eu", "WEu", "Af", "EAf", "WAf", "NAm", "SAm", "ME", "SAs", "EAs", "SEA", "Oc", "CIS", "Car"};
constexpr std::array<std::string_view, 10> country_codes{"ROU", "G",   "USA", "CHN", "E",
                                                         "TWN", "IND", "KOR", "TUR", "D"};
constexpr std::array<std::string_view, 10> transmitter_sites{
    "Tiganesti", "Woofferton", "Greenville", "Kashi",   "Noblejas",
    "Tamsui",    "Bengaluru",  "Kimjae",     "Emirler", "Nauen"};
constexpr std::array<std::string_view, 6> day_patterns{"", "", "", "Mo-Fr", "1245", "Sa"};

} // namespace

std::string make_eibi_schedule(int lines) {
    std::mt19937 random(2026); // fixed: the same fixture every run
    std::array<int, broadcast_bands.size()> weights{};
    for (std::size_t b = 0; b < broadcast_bands.size(); ++b)
        weights[b] = broadcast_bands[b].weight;
    std::discrete_distribution<std::size_t> band_choice(weights.begin(), weights.end());
    const auto pick = [&](const auto& list) { return list[random() % list.size()]; };

    std::string text = "kHz;Time(UTC);Days;ITU;Station;Lng;Target;Remarks;P;Start;Stop\n";
    text.reserve(static_cast<std::size_t>(lines) * 80);
    char line[256];
    for (int i = 0; i < lines; ++i) {
        const Band& band = broadcast_bands[band_choice(random)];
        const int khz =
            band.low_khz + static_cast<int>(random() % (band.high_khz - band.low_khz) / 5 * 5);
        const bool half = random() % 25 == 0;
        const int start_hour = static_cast<int>(random() % 24);
        const int length = 30 * (1 + static_cast<int>(random() % 6));
        const int end = (start_hour * 60 + length) % 1440;
        const bool dated = random() % 8 == 0;
        std::snprintf(line, sizeof line, "%d%s;%02d00-%02d%02d;%s;%s;%s;%s;%s;%s;1;%s;%s\n", khz,
                      half ? ".5" : "", start_hour, end / 60, end % 60, pick(day_patterns).data(),
                      pick(country_codes).data(), pick(station_names).data(),
                      pick(language_codes).data(), pick(target_areas).data(),
                      pick(transmitter_sites).data(), dated ? "0329" : "", dated ? "1025" : "");
        text += line;
    }
    return text;
}

} // namespace kovarel::bench
