#pragma once
// The configuration window's network audio rows: the RX format and output device, the RX volume
// and mute, the TX input device and rate, and while the audio runs its figures and the RX and TX
// level bars. Drawn only while the network is the chosen link.
#include <optional>
#include <string>
#include <vector>

namespace kovarel {

class ConsoleShell;
class ViewportHost;

// The configuration window's page over the network: the link's form, or its audio.
enum class ConfigPage { Link, NetworkAudio };

// The capture devices, read from the system once each time their list is opened.
struct NetworkAudioRowsState {
    std::optional<std::vector<std::optional<std::string>>> inputs;
};

// `locked`: a live link; the format and devices take effect at the next connection, while the
// volume and mute act at once.
void network_audio_rows(ConsoleShell& app, bool locked);
// While the audio runs and the window shows, its figures and bars are drawn again often enough to
// move.
void finish_config_window(ConsoleShell& app, ViewportHost& host);

} // namespace kovarel
