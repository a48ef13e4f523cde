// The network audio rows' texts: the device lists with the system's default first, and the
// figures of the audio under way, a rate the radio does not send as asked said as a warning.
#include <gtest/gtest.h>

#include "gui/app/network_audio_readout.h"

namespace kovarel {
namespace {

TEST(NetworkAudioReadout, DeviceListsOfferTheDefaultFirstThenEachNamedDeviceOnce) {
    const struct {
        const char* name;
        // A device without a name is an empty optional; it gets no entry in the list offered.
        std::vector<std::optional<std::string>> devices;
        // The chosen name can add one more entry: when no device listed bears it, it comes last,
        // marked absent, so the operator's choice stays in the list; "Loopback" with only
        // "Built-in" present gives three entries.
        std::string chosen;
        std::vector<DeviceChoice> offered;
    } cases[] = {
        {"no device", {}, "", {{"", "Défaut du système"}}},
        {"named and unnamed",
         {"Monitor of kovarel_rx", std::nullopt, "USB Audio CODEC"},
         "",
         {{"", "Défaut du système"},
          {"Monitor of kovarel_rx", "Monitor of kovarel_rx"},
          {"USB Audio CODEC", "USB Audio CODEC"}}},
        {"the same name twice",
         {"Loopback", "Loopback"},
         "Loopback",
         {{"", "Défaut du système"}, {"Loopback", "Loopback"}}},
        {"the chosen one unplugged",
         {"Built-in"},
         "Loopback",
         {{"", "Défaut du système"}, {"Built-in", "Built-in"}, {"Loopback", "Loopback (absent)"}}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(device_choices(c.devices, c.chosen), c.offered) << c.name;
    EXPECT_EQ(device_label(""), "Défaut du système");
    EXPECT_EQ(device_label("Loopback"), "Loopback");
}

TEST(NetworkAudioReadout, FiguresSayTheMeasuredRateTheBufferAndTheFramesLateAndLost) {
    // The mismatch flag is handed in rather than worked out from the two rates, so these cases
    // check the wording and not the tolerance: 31950 against 32000 reads as asked because the flag
    // is false.
    const auto figures = [](std::optional<std::uint32_t> measured, bool mismatch) {
        net::NetworkAudioFigures f;
        f.measured_rx_rate = measured;
        f.expected_rx_rate = 32000;
        f.rate_mismatch = mismatch;
        f.jitter_depth = std::chrono::milliseconds(60);
        f.jitter.late_packets = 2;
        // Four digits, so the buffer line must group them by thousands: 1 234.
        f.jitter.lost_packets = 1234;
        return f;
    };
    const struct {
        const char* name;
        net::NetworkAudioFigures figures;
        std::string rate_line;
        bool warning;
    } cases[] = {
        {"not yet measured", figures(std::nullopt, false),
         "Débit reçu : mesure en cours (attendu 32 000 o/s)", false},
        {"as asked", figures(31950, false), "Débit reçu : 31 950 o/s (attendu 32 000 o/s)", false},
        {"a third of it", figures(16000, true),
         "Débit reçu : 16 000 o/s au lieu de 32 000 o/s : la radio n'envoie pas le format demandé",
         true},
    };
    for (const auto& c : cases) {
        const NetworkAudioReadout readout = network_audio_readout(c.figures);
        EXPECT_EQ(readout.rate_line, c.rate_line) << c.name;
        EXPECT_EQ(readout.rate_mismatch, c.warning) << c.name;
        // The jitter figures are the same in each case, so this line must not change with the
        // rate, even while no rate has been measured yet.
        EXPECT_EQ(readout.buffer_line, "Tampon : 60 ms, trames en retard : 2, perdues : 1 234")
            << c.name;
    }
}

} // namespace
} // namespace kovarel
