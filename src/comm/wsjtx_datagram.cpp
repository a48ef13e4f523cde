#include "comm/wsjtx_datagram.h"

#include <cstdio>
#include <optional>

namespace kovarel {

namespace {

// Qt's Julian day of 1970-01-01, and the days this reader accepts (years 1900 to 9999).
constexpr std::int64_t unix_epoch_julian_day = 2'440'588;
constexpr std::int64_t first_julian_day = 2'415'021;
constexpr std::int64_t last_julian_day = 5'373'484;
constexpr std::uint32_t milliseconds_per_day = 86'400'000;
constexpr std::int32_t widest_utc_offset_s = 18 * 3600;
// QByteArray's length for a null array: read as empty text.
constexpr std::uint32_t null_array_length = 0xffffffff;

// Reads big-endian fields from the front; the first field that does not fit sets the refusal,
// after which every read gives nothing.
class DatagramReader {
  public:
    explicit DatagramReader(std::span<const std::uint8_t> bytes) : rest_(bytes) {}

    bool failed() const { return refusal_.has_value(); }
    WsjtxRefusal refusal() const { return *refusal_; }
    bool at_end() const { return rest_.empty(); }
    void refuse(WsjtxRefusal why) {
        if (!refusal_) refusal_ = why;
    }

    template <typename Unsigned> Unsigned number() {
        if (failed() || rest_.size() < sizeof(Unsigned)) {
            refuse(WsjtxRefusal::Truncated);
            return 0;
        }
        Unsigned value = 0;
        for (std::size_t i = 0; i < sizeof(Unsigned); ++i)
            value = (value << 8) | rest_[i];
        rest_ = rest_.subspan(sizeof(Unsigned));
        return value;
    }

    std::string text() {
        const std::uint32_t length = number<std::uint32_t>();
        if (failed() || length == null_array_length) return {};
        if (length > wsjtx_text_limit) {
            refuse(WsjtxRefusal::TextTooLong);
            return {};
        }
        if (length > rest_.size()) {
            refuse(WsjtxRefusal::Truncated);
            return {};
        }
        std::string value(reinterpret_cast<const char*>(rest_.data()), length);
        rest_ = rest_.subspan(length);
        return value;
    }

    // QDateTime as schema 2 and 3 stream it: Julian day, milliseconds since midnight, the
    // clock it counts in (0 local, 1 UTC, 2 offset, 3 time zone) and, for an offset, its seconds.
    // Local time is taken as UTC, as WSJT-X stamps its contacts in UTC; a time zone is refused.
    WsjtxInstant instant() {
        const auto julian_day = static_cast<std::int64_t>(number<std::uint64_t>());
        const std::uint32_t milliseconds = number<std::uint32_t>();
        const std::uint8_t clock = number<std::uint8_t>();
        std::int32_t offset_s = 0;
        if (clock == 2) offset_s = static_cast<std::int32_t>(number<std::uint32_t>());
        if (failed()) return {};
        if (clock > 2 || julian_day < first_julian_day || julian_day > last_julian_day ||
            milliseconds >= milliseconds_per_day || offset_s > widest_utc_offset_s ||
            offset_s < -widest_utc_offset_s) {
            refuse(WsjtxRefusal::BadInstant);
            return {};
        }
        const std::int64_t seconds = (julian_day - unix_epoch_julian_day) * 86'400 +
                                     milliseconds / 1000 - static_cast<std::int64_t>(offset_s);
        return utc_instant(seconds);
    }

  private:
    static WsjtxInstant utc_instant(std::int64_t unix_seconds) {
        std::int64_t days = unix_seconds / 86'400;
        std::int64_t second_of_day = unix_seconds % 86'400;
        if (second_of_day < 0) {
            second_of_day += 86'400;
            --days;
        }
        // The civil date of a day count from 1970-01-01, by 400-year eras of 146 097 days.
        const std::int64_t z = days + 719'468;
        const std::int64_t era = (z >= 0 ? z : z - 146'096) / 146'097;
        const std::int64_t day_of_era = z - era * 146'097;
        const std::int64_t year_of_era =
            (day_of_era - day_of_era / 1460 + day_of_era / 36'524 - day_of_era / 146'096) / 365;
        const std::int64_t day_of_year =
            day_of_era - (365 * year_of_era + year_of_era / 4 - year_of_era / 100);
        const std::int64_t shifted_month = (5 * day_of_year + 2) / 153;
        const std::int64_t day = day_of_year - (153 * shifted_month + 2) / 5 + 1;
        const std::int64_t month = shifted_month < 10 ? shifted_month + 3 : shifted_month - 9;
        const std::int64_t year = year_of_era + era * 400 + (month <= 2 ? 1 : 0);
        char date[32];
        char time[32];
        std::snprintf(date, sizeof date, "%04d%02d%02d", static_cast<int>(year),
                      static_cast<int>(month), static_cast<int>(day));
        std::snprintf(time, sizeof time, "%02d%02d%02d", static_cast<int>(second_of_day / 3600),
                      static_cast<int>(second_of_day / 60 % 60),
                      static_cast<int>(second_of_day % 60));
        return {date, time};
    }

    std::span<const std::uint8_t> rest_;
    std::optional<WsjtxRefusal> refusal_;
};

WsjtxDatagram read_logged_qso(DatagramReader& in, std::string id) {
    WsjtxLoggedQso qso;
    qso.id = std::move(id);
    qso.off = in.instant();
    qso.call = in.text();
    qso.grid = in.text();
    qso.tx_frequency_hz = in.number<std::uint64_t>();
    qso.mode = in.text();
    qso.report_sent = in.text();
    qso.report_received = in.text();
    qso.tx_power = in.text();
    qso.comments = in.text();
    qso.name = in.text();
    qso.on = in.instant();
    // The fields later versions added, each whole or absent; what follows them (newer
    // additions still) is not read.
    for (std::string* later : {&qso.operator_call, &qso.my_call, &qso.my_grid}) {
        if (in.failed() || in.at_end()) break;
        *later = in.text();
    }
    if (in.failed()) return in.refusal();
    return qso;
}

} // namespace

WsjtxDatagram decode_wsjtx_datagram(std::span<const std::uint8_t> bytes) {
    DatagramReader in(bytes);
    const std::uint32_t magic = in.number<std::uint32_t>();
    if (in.failed()) return in.refusal();
    if (magic != wsjtx_magic) return WsjtxRefusal::WrongMagic;
    const std::uint32_t schema = in.number<std::uint32_t>();
    if (in.failed()) return in.refusal();
    if (schema < 1 || schema > 3) return WsjtxRefusal::UnknownSchema;
    const std::uint32_t type = in.number<std::uint32_t>();
    std::string id = in.text();
    if (in.failed()) return in.refusal();
    switch (type) {
    case wsjtx_qso_logged_type:
        return read_logged_qso(in, std::move(id));
    case wsjtx_logged_adif_type: {
        WsjtxLoggedAdif logged{std::move(id), in.text()};
        if (in.failed()) return in.refusal();
        return logged;
    }
    default:
        return WsjtxOtherMessage{type};
    }
}

} // namespace kovarel
