#pragma once
// The call launcher's player when the link is the network: the decoded MP3 goes into the TX
// audio stream (mono, at the TX rate) instead of a sound card. Dropping it stops the sound.
#include <memory>

#include "comm/network/network_audio.h"
#include "platform/audio/call_audio.h"

namespace kovarel::net {

class NetworkTxPlayer final : public SoundPlayer {
  public:
    explicit NetworkTxPlayer(std::shared_ptr<NetworkAudio> audio) : audio_(std::move(audio)) {}
    ~NetworkTxPlayer() override { stop(); }
    std::optional<std::string> play(const DecodedSound& sound) override;
    void stop() override { audio_->stop_tx_sound(); }
    bool playing() const override { return audio_->tx_sound_active(); }

  private:
    std::shared_ptr<NetworkAudio> audio_;
};

} // namespace kovarel::net
