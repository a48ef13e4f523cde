// The WSJT-X datagram decoder against datagrams built from the protocol's field order: the two
// logged-contact messages, the types that are skipped, and every way a datagram can lie.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "comm/wsjtx_datagram.h"
#include "wsjtx_stream_writer.h"

using namespace kovarel;
using kovarel::test::jd_2027_01_03;
using kovarel::test::logged_qso_datagram;
using kovarel::test::WsjtxStreamWriter;

namespace {

// The contact that logged_qso_datagram writes for F4ABC at its default time on. The helper puts
// time off 65 s after time on: 63,600,000 ms is 17:40:00, so off reads 17:41:05. The empty text it
// writes between time on and F1XYZ has no counterpart here.
WsjtxLoggedQso expected_qso() {
    WsjtxLoggedQso q;
    q.id = "WSJT-X";
    q.off = {"20270103", "174105"};
    q.call = "F4ABC";
    q.grid = "JN18";
    q.tx_frequency_hz = 14'074'000;
    q.mode = "FT8";
    q.report_sent = "-10";
    q.report_received = "-12";
    q.tx_power = "50";
    q.comments = "tnx";
    q.name = "Jean";
    q.on = {"20270103", "174000"};
    q.my_call = "F1XYZ";
    q.my_grid = "JN05";
    return q;
}

// Drops bytes from the end. The drop must not exceed the size: the subtraction is unsigned and
// would wrap to a huge length.
std::vector<std::uint8_t> cut(std::vector<std::uint8_t> bytes, std::size_t drop) {
    bytes.resize(bytes.size() - drop);
    return bytes;
}

// The datagram is kept as a function, so its bytes are built inside the running test. The expected
// value holds either a decoded message or the exact reason for refusal.
struct DatagramCase {
    const char* name;
    std::function<std::vector<std::uint8_t>()> build;
    WsjtxDatagram expected;
};

// GoogleTest finds this by argument lookup and prints the case's name in place of a dump of the
// object's bytes.
void PrintTo(const DatagramCase& c, std::ostream* os) {
    *os << c.name;
}

class DatagramTable : public testing::TestWithParam<DatagramCase> {};

TEST_P(DatagramTable, DecodesAsExpected) {
    const auto bytes = GetParam().build();
    // Compares the whole outcome, so a refusal for the wrong reason fails just as a wrong field
    // does.
    EXPECT_EQ(decode_wsjtx_datagram(bytes), GetParam().expected);
}

// What is left when the datagram stops right after time on. The case drops 21 bytes: the empty
// text (4), F1XYZ (4 + 5) and JN05 (4 + 4). The decoder must accept that end and leave the
// station's own call and grid empty.
WsjtxLoggedQso qso_from_earlier_version() {
    WsjtxLoggedQso q = expected_qso();
    q.my_call.clear();
    q.my_grid.clear();
    return q;
}

// The case passes 86,370,000 ms as time on. Adding 65,000 gives 86,435,000, which the helper
// splits into one more day and 35,000 ms.
WsjtxLoggedQso qso_across_midnight() {
    WsjtxLoggedQso q = expected_qso();
    // 23:59:30 on, plus 65 s: off the next day.
    q.on = {"20270103", "235930"};
    q.off = {"20270104", "000035"};
    return q;
}

// Case names become part of the test names, so they must be unique and hold just letters, digits
// and underscores. The cuts mark the border between an older message and a damaged one: dropping
// 21 bytes ends cleanly after time on, dropping 26 also takes its milliseconds and clock byte, and
// dropping 2 splits JN05. The last two must be refused as truncated.
INSTANTIATE_TEST_SUITE_P(
    Wsjtx, DatagramTable,
    testing::Values(
        DatagramCase{"QsoLoggedSchema3", [] { return logged_qso_datagram(3, "F4ABC"); },
                     expected_qso()},
        DatagramCase{"QsoLoggedSchema2", [] { return logged_qso_datagram(2, "F4ABC"); },
                     expected_qso()},
        DatagramCase{"QsoLoggedEndingAfterTimeOn",
                     [] { return cut(logged_qso_datagram(3, "F4ABC"), 4 + 5 + 4 + 4 + 4); },
                     qso_from_earlier_version()},
        DatagramCase{"QsoLoggedWithNewerFieldsAfter",
                     [] {
                         // Three well-formed texts after the last known field must change nothing
                         // in the decoded contact.
                         auto b = logged_qso_datagram(3, "F4ABC");
                         WsjtxStreamWriter w;
                         w.text("599").text("001").text("");
                         b.insert(b.end(), w.bytes.begin(), w.bytes.end());
                         return b;
                     },
                     expected_qso()},
        DatagramCase{"QsoLoggedAcrossMidnight",
                     [] { return logged_qso_datagram(3, "F4ABC", 86'370'000); },
                     qso_across_midnight()},
        DatagramCase{
            "QsoLoggedInOffsetTime",
            [] {
                // 18:40:00 at UTC+1 is 17:40:00 UTC.
                auto b = logged_qso_datagram(3, "F4ABC");
                // The replacement for the start of the datagram: 67,265,000 ms is 18:41:05, and
                // clock 2 is followed by an offset in seconds. Taking off 3600 s gives the
                // expected 17:41:05.
                WsjtxStreamWriter w;
                w.header(3, 5, "WSJT-X").u64(jd_2027_01_03).u32(67'265'000).u8(2).u32(3600);
                // Written just to measure what to erase: the header and the UTC time off, which is
                // the first field after the id. The offset form is 4 bytes longer, so overwriting
                // in place would damage the call that follows.
                WsjtxStreamWriter plain;
                plain.header(3, 5, "WSJT-X").utc(jd_2027_01_03, 63'665'000);
                b.erase(b.begin(), b.begin() + plain.bytes.size());
                b.insert(b.begin(), w.bytes.begin(), w.bytes.end());
                return b;
            },
            expected_qso()},
        DatagramCase{"LoggedAdif",
                     [] {
                         WsjtxStreamWriter w;
                         w.header(3, 12, "WSJT-X").text("<EOH><CALL:5>F4ABC<EOR>");
                         return w.bytes;
                     },
                     WsjtxLoggedAdif{"WSJT-X", "<EOH><CALL:5>F4ABC<EOR>"}},
        DatagramCase{"NullTextsReadEmpty",
                     [] {
                         WsjtxStreamWriter w;
                         // The header is spelled out field by field because header() would write
                         // the id as an ordinary text. A length of 0xffffffff means a null text
                         // with no bytes after it, and must not be taken for a size.
                         w.u32(0xadbccbda).u32(3).u32(12).null_text().null_text();
                         return w.bytes;
                     },
                     WsjtxLoggedAdif{}},
        DatagramCase{"HeartbeatSkipped",
                     [] {
                         WsjtxStreamWriter w;
                         // The fields after the id are valid, yet the result keeps nothing but the
                         // type number.
                         w.header(3, 0, "WSJT-X").u32(3).text("2.6.1").text("abc");
                         return w.bytes;
                     },
                     WsjtxOtherMessage{0}},
        DatagramCase{"UnknownTypeSkipped",
                     [] {
                         WsjtxStreamWriter w;
                         w.header(3, 99, "X");
                         return w.bytes;
                     },
                     WsjtxOtherMessage{99}},
        DatagramCase{"Empty", [] { return std::vector<std::uint8_t>{}; }, WsjtxRefusal::Truncated},
        DatagramCase{"WrongMagic",
                     [] {
                         auto b = logged_qso_datagram(3, "F4ABC");
                         // One flipped bit in an otherwise valid datagram, so the magic alone can
                         // cause the refusal.
                         b[0] = 0xad ^ 0x01;
                         return b;
                     },
                     WsjtxRefusal::WrongMagic},
        DatagramCase{"SchemaZero", [] { return logged_qso_datagram(0, "F4ABC"); },
                     WsjtxRefusal::UnknownSchema},
        DatagramCase{"SchemaFour", [] { return logged_qso_datagram(4, "F4ABC"); },
                     WsjtxRefusal::UnknownSchema},
        DatagramCase{"HeaderCutInId",
                     [] { return cut(WsjtxStreamWriter{}.header(3, 5, "WSJT-X").bytes, 1); },
                     WsjtxRefusal::Truncated},
        DatagramCase{"QsoCutInTimeOn",
                     [] { return cut(logged_qso_datagram(3, "F4ABC"), 4 + 5 + 4 + 4 + 4 + 4 + 1); },
                     WsjtxRefusal::Truncated},
        DatagramCase{"QsoCutInsideLaterField",
                     [] { return cut(logged_qso_datagram(3, "F4ABC"), 2); },
                     WsjtxRefusal::Truncated},
        DatagramCase{"TextLongerThanDatagram",
                     [] {
                         WsjtxStreamWriter w;
                         // Announces 40 bytes and supplies one. The length must be checked against
                         // what remains before the text is read.
                         w.header(3, 12, "WSJT-X").u32(40).u8('<');
                         return w.bytes;
                     },
                     WsjtxRefusal::Truncated},
        DatagramCase{"TextOverLimit",
                     [] {
                         WsjtxStreamWriter w;
                         w.header(3, 12, "WSJT-X").u32(wsjtx_text_limit + 1);
                         // All the announced bytes are really there, so the datagram is not
                         // truncated and the refusal can come from the limit alone.
                         w.bytes.resize(w.bytes.size() + wsjtx_text_limit + 1, 'A');
                         return w.bytes;
                     },
                     WsjtxRefusal::TextTooLong},
        DatagramCase{"TimeZoneRefused",
                     [] {
                         WsjtxStreamWriter w;
                         // The datagram ends at the clock byte, and the answer is still a bad
                         // instant and not a truncation: clock 3 is refused before anything after
                         // it is read.
                         w.header(3, 5, "WSJT-X").u64(jd_2027_01_03).u32(0).u8(3);
                         return w.bytes;
                     },
                     WsjtxRefusal::BadInstant},
        DatagramCase{"MillisecondsPastMidnightRefused",
                     [] {
                         WsjtxStreamWriter w;
                         // One past the last valid value: a day's milliseconds run from 0 to
                         // 86,399,999.
                         w.header(3, 5, "WSJT-X").utc(jd_2027_01_03, 86'400'000);
                         return w.bytes;
                     },
                     WsjtxRefusal::BadInstant},
        DatagramCase{"NullDateRefused",
                     [] {
                         WsjtxStreamWriter w;
                         // Qt stores a null date as the smallest 64-bit day number, from which no
                         // calendar date can be made.
                         w.header(3, 5, "WSJT-X").utc(INT64_MIN, 0);
                         return w.bytes;
                     },
                     WsjtxRefusal::BadInstant}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
