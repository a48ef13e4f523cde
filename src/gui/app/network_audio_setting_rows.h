#pragma once
// The network audio's remembered keys, after every other key: the RX codec and rate (two keys:
// each is one of a short list, and a bad one falls back on its own without losing the other),
// the output device, the RX volume and mute, the input device and the TX rate.
#include "gui/app/network_audio_settings.h"
#include "gui/app/setting_rows.h"

namespace kovarel {

SettingRows<NetworkAudioSettings> network_audio_setting_rows();

inline constexpr std::size_t network_audio_setting_count = 7;

} // namespace kovarel
