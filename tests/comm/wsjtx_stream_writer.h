#pragma once
// Builds datagrams the way WSJT-X's QDataStream writes them (big endian, QByteArray texts,
// QDateTime as Julian day, milliseconds, the clock it counts in), for the decoder's and listener's
// tests.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kovarel::test {

class WsjtxStreamWriter {
  public:
    WsjtxStreamWriter& u8(std::uint8_t v) {
        bytes.push_back(v);
        return *this;
    }
    WsjtxStreamWriter& u32(std::uint32_t v) {
        for (int shift = 24; shift >= 0; shift -= 8)
            bytes.push_back(std::uint8_t(v >> shift));
        return *this;
    }
    WsjtxStreamWriter& u64(std::uint64_t v) {
        u32(std::uint32_t(v >> 32));
        return u32(std::uint32_t(v));
    }
    WsjtxStreamWriter& text(std::string_view s) {
        u32(std::uint32_t(s.size()));
        bytes.insert(bytes.end(), s.begin(), s.end());
        return *this;
    }
    WsjtxStreamWriter& null_text() { return u32(0xffffffff); }
    // A UTC QDateTime (clock 1, UTC).
    WsjtxStreamWriter& utc(std::int64_t julian_day, std::uint32_t ms) {
        return u64(std::uint64_t(julian_day)).u32(ms).u8(1);
    }
    WsjtxStreamWriter& header(std::uint32_t schema, std::uint32_t type, std::string_view id) {
        return u32(0xadbccbda).u32(schema).u32(type).text(id);
    }

    std::vector<std::uint8_t> bytes;
};

// 2027-01-03 is Julian day 2 461 409.
inline constexpr std::int64_t jd_2027_01_03 = 2'461'409;

// A whole "QSO Logged" datagram: F4ABC worked on FT8, 14.074 MHz, 17:40:00 to 17:41:05 UTC.
inline std::vector<std::uint8_t> logged_qso_datagram(std::uint32_t schema, std::string_view call,
                                                     std::uint32_t on_ms = 63'600'000) {
    WsjtxStreamWriter w;
    w.header(schema, 5, "WSJT-X")
        .utc(jd_2027_01_03 + (on_ms + 65'000) / 86'400'000, (on_ms + 65'000) % 86'400'000)
        .text(call)
        .text("JN18")
        .u64(14'074'000)
        .text("FT8")
        .text("-10")
        .text("-12")
        .text("50")
        .text("tnx")
        .text("Jean")
        .utc(jd_2027_01_03, on_ms)
        .text("")
        .text("F1XYZ")
        .text("JN05");
    return w.bytes;
}

} // namespace kovarel::test
