// Feeds arbitrary bytes to the WSJT-X datagram decoder and checks what the listener relies on:
// it returns (no read past the end, caught by the sanitizers), no text it gives is longer than
// the datagram, and a logged contact's instants are ADIF's 8-digit date and 6-digit time.
#include <cstddef>
#include <cstdint>
#include <span>
#include <variant>

#include "comm/wsjtx_datagram.h"

namespace {
void check_instant(const kovarel::WsjtxInstant& instant) {
    if (instant.date.size() != 8 || instant.time.size() != 6) __builtin_trap();
    for (char c : instant.date + instant.time)
        if (c < '0' || c > '9') __builtin_trap();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace kovarel;
    const WsjtxDatagram decoded = decode_wsjtx_datagram(std::span(data, size));
    if (const auto* qso = std::get_if<WsjtxLoggedQso>(&decoded)) {
        check_instant(qso->on);
        check_instant(qso->off);
        if (qso->call.size() + qso->comments.size() + qso->name.size() > size) __builtin_trap();
    }
    if (const auto* adif = std::get_if<WsjtxLoggedAdif>(&decoded))
        if (adif->adif.size() + adif->id.size() > size) __builtin_trap();
    return 0;
}
