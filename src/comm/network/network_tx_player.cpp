#include "comm/network/network_tx_player.h"

#include "platform/audio/resample.h"

namespace kovarel::net {

std::optional<std::string> NetworkTxPlayer::play(const DecodedSound& sound) {
    // An empty sound plays nothing: playing() is false at once, as after any sound's end.
    audio_->start_tx_sound(to_mono_at_rate(sound, audio_->tx_format().rate));
    return std::nullopt;
}

} // namespace kovarel::net
