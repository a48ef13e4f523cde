#pragma once
// Packets to bytes and back. Decoding checks every length against the datagram's size and
// answers nothing for a datagram that is short, oversized, or inconsistent with itself.
#include <optional>
#include <span>

#include "comm/network/packet_records.h"

namespace kovarel::net {

Bytes encode_packet(const Packet& packet);
std::optional<Packet> decode_packet(std::span<const std::uint8_t> datagram);

// On the audio stream a data packet longer than the header is audio whenever its declared
// sample count fits the datagram; decode_packet() cannot tell it from a control packet of the
// same length, so the audio stream's owner asks this first.
std::optional<packet::AudioData> decode_audio_body(std::span<const std::uint8_t> datagram);

// The control stream's packets (type 0x00, auth sub-header), for the codec's own use.
Bytes encode_control_body(const PacketBody& body);
std::optional<PacketBody> decode_control_body(std::span<const std::uint8_t> datagram);
bool is_control_body(const PacketBody& body);

// Fixed-width ASCII fields, zero-padded; decoding stops at the first zero and turns anything
// unprintable into '?', so a name read from the network is safe to show or log.
void put_text(std::span<std::uint8_t> field, std::string_view text);
std::string get_text(std::span<const std::uint8_t> field);

} // namespace kovarel::net
