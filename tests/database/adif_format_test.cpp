// ADIF out and back: the writer's header and fields, a round trip of contacts with accented
// texts, the lines other loggers write, the files that are not ADIF, and the two-minute rule
// that makes one contact of two arrivals.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "database/adif_format.h"

using namespace kovarel;

namespace {} // namespace

namespace kovarel {
// Lives in the record's own namespace, outside the unnamed one, so that GoogleTest finds it by
// argument lookup when a comparison of contacts fails.
void PrintTo(const QsoRecord& q, std::ostream* os) {
    *os << "{";
    // Walks the table of text fields through their member pointers, so a field added to that table
    // is printed without a change here. Empty ones are skipped to keep failures readable.
    for (const QsoTextField& field : qso_text_fields)
        if (!(q.*field.member).empty()) *os << field.name << "=" << q.*field.member << " ";
    *os << "freq_hz=" << q.freq_hz << "}";
}
} // namespace kovarel

namespace {

// The base contact: 20 m, 14.074 MHz, FT8, and every other field left at its default. Most
// expected values in this file are this record with a few edits.
QsoRecord contact(const char* call, const char* date, const char* time) {
    QsoRecord q;
    q.call = call;
    q.qso_date = date;
    q.time_on = time;
    q.band = "20m";
    q.freq_hz = 14'074'000;
    q.mode = "FT8";
    return q;
}

// Looks for each tag anywhere in the text. The number in a tag is the byte length of its value, as
// in CALL:5 for F4ABC.
TEST(AdifWriter, HeaderAndFieldsAsAdifNamesThem) {
    QsoRecord q = contact("F4ABC", "20270103", "174000");
    q.name = "Jérôme"; // 8 bytes of UTF-8 for 6 characters
    q.source = std::string(qso_source_wsjtx);
    const std::string text = write_adif(std::vector{q}, {"16.0.10", "20270103 180000"});
    for (const char* expected :
         {"<ADIF_VER:5>3.1.4", "<PROGRAMID:7>Kovarel", "<PROGRAMVERSION:7>16.0.10",
          "<CREATED_TIMESTAMP:15>20270103 180000", "<EOH>", "<CALL:5>F4ABC ",
          "<QSO_DATE:8>20270103 ", "<TIME_ON:6>174000 ", "<BAND:3>20m ", "<FREQ:6>14.074 ",
          "<MODE:3>FT8 ", "<NAME:8>Jérôme ", "<EOR>"})
        EXPECT_NE(text.find(expected), std::string::npos) << expected;
    // The record does have a source set above, so this shows that the writer leaves it out of the
    // file.
    EXPECT_EQ(text.find("SOURCE"), std::string::npos);
    EXPECT_EQ(text.find("<RST_SENT"), std::string::npos) << "empty fields are left out";
    // The one check on order: the header must be closed before the first contact starts.
    EXPECT_LT(text.find("<EOH>"), text.find("<CALL"));
}

// Fills the fields with values that are easy to lose: an end on the next day and in the next year,
// a frequency that is not a whole number of kilohertz, a signed report and a submode.
TEST(AdifRoundTrip, EveryFieldComesBack) {
    QsoRecord full = contact("EA3XYZ", "20261231", "235959");
    full.qso_date_off = "20270101";
    full.time_off = "000130";
    full.freq_hz = 7'074'250;
    full.band = "40m";
    full.mode = "MFSK";
    full.submode = "FT4";
    full.rst_sent = "-10";
    full.rst_rcvd = "+03";
    // The angle brackets look like a tag. The name survives if the reader takes the announced
    // number of bytes and does not search for the next bracket.
    full.name = "José <Pepe> Ñúñez";
    full.gridsquare = "JN11";
    full.comment = "73 & merci, à bientôt";
    full.tx_pwr = "100";
    full.station_callsign = "F1XYZ";
    full.my_gridsquare = "JN05";
    // Leaves most fields unset after a full contact, so a value carried over from the record
    // before would show.
    QsoRecord ssb = contact("DL1AA", "20270102", "081500");
    ssb.mode = "SSB";
    ssb.rst_sent = "59";
    const std::vector<QsoRecord> written{full, ssb};
    const AdifReading read = read_adif(write_adif(written, {"16.0.10", "20270103 180000"}));
    ASSERT_FALSE(read.error) << *read.error;
    EXPECT_EQ(read.incomplete, 0u);
    // Compares complete records in the order they were written.
    EXPECT_EQ(read.contacts, written);
}

// A text, the contacts it must give in order, and the number of records left out because they lack
// something required.
struct AdifLineCase {
    const char* name;
    std::string text;
    std::vector<QsoRecord> expected;
    std::size_t incomplete;
};

void PrintTo(const AdifLineCase& c, std::ostream* os) {
    *os << c.name;
}

class AdifLines : public testing::TestWithParam<AdifLineCase> {};

TEST_P(AdifLines, ReadAsAnotherLoggerMeantThem) {
    const AdifReading read = read_adif(GetParam().text);
    ASSERT_FALSE(read.error) << *read.error;
    EXPECT_EQ(read.contacts, GetParam().expected);
    EXPECT_EQ(read.incomplete, GetParam().incomplete);
}

// Edits a copy and returns it, so an expected contact fits in one expression. It takes a plain
// function pointer, so the lambdas passed in cannot capture.
QsoRecord with(QsoRecord q, void (*edit)(QsoRecord&)) {
    edit(q);
    return q;
}

// Each text is readable although it strays from what the writer produces. A time of 1740 becomes
// 174000, and a missing band follows from the frequency: 14.074 gives 20m. NAME:6 stops after
// Jérô, since é and ô take two bytes each (1 + 2 + 1 + 2). In the last case the first record has
// no date and the second no call, which makes 2 incomplete; the lone end of record after the good
// contact is not counted.
INSTANTIATE_TEST_SUITE_P(
    RealWorld, AdifLines,
    testing::Values(
        AdifLineCase{"MixedCaseNamesAndValues",
                     "<adif_ver:5>3.1.0<eoh>\n<call:5>f4abc<Qso_Date:8>20270103<time_on:6>174000"
                     "<band:3>20M<Mode:3>ft8<freq:9>14.074000<eor>",
                     {contact("F4ABC", "20270103", "174000")},
                     0},
        AdifLineCase{"TypedFieldsAndExtraFieldsIgnored",
                     "WSJT-X ADIF Export<eoh>\n<call:5>F4ABC <gridsquare:4>JN18 <mode:3>FT8 "
                     "<rst_sent:3>-10 <qso_date:8:D>20270103 <time_on:6>174000 <band:3>20m "
                     "<freq:9>14.074000 <my_rig:7>IC-7300 <app_n1mm_x:2>ab <eor>",
                     {with(contact("F4ABC", "20270103", "174000"),
                           [](QsoRecord& q) {
                               // The type letter in qso_date:8:D and the two unknown fields must
                               // not disturb the fields around them.
                               q.gridsquare = "JN18";
                               q.rst_sent = "-10";
                           })},
                     0},
        AdifLineCase{"EndOfHeaderMissing",
                     "<CALL:5>F4ABC<QSO_DATE:8>20270103<TIME_ON:4>1740<FREQ:6>14.074"
                     "<MODE:3>FT8<EOR>",
                     {contact("F4ABC", "20270103", "174000")},
                     0},
        AdifLineCase{"HeaderProseWithAngleAndNoEnd",
                     "Exported by <my logger>\n<PROGRAMID:4>Test\n<CALL:5>F4ABC<QSO_DATE:8>20270103"
                     "<TIME_ON:6>174000<BAND:3>20m<FREQ:6>14.074<MODE:3>FT8<EOR>",
                     {contact("F4ABC", "20270103", "174000")},
                     0},
        AdifLineCase{
            "LengthCountedInBytes",
            "<EOH><CALL:5>F4ABC<NAME:6>Jérôme<QSO_DATE:8>20270103<TIME_ON:6>174000"
            "<BAND:3>20m<FREQ:6>14.074<MODE:3>FT8<EOR>",
            {with(contact("F4ABC", "20270103", "174000"), [](QsoRecord& q) { q.name = "Jérô"; })},
            0},
        AdifLineCase{"BandFromFrequencyWhenMissing",
                     "<EOH><CALL:5>F4ABC<QSO_DATE:8>20270103<TIME_ON:6>174000<FREQ:6>14.074"
                     "<MODE:3>FT8<EOR>",
                     {contact("F4ABC", "20270103", "174000")},
                     0},
        AdifLineCase{"IncompleteRecordsCounted",
                     "<EOH><CALL:5>F4ABC<MODE:3>FT8<EOR>\n<QSO_DATE:8>20270103<EOR>\n"
                     "<CALL:5>F4ABC<QSO_DATE:8>20270103<TIME_ON:6>174000<BAND:3>20m"
                     "<FREQ:6>14.074<MODE:3>FT8<EOR><EOR>",
                     {contact("F4ABC", "20270103", "174000")},
                     2}),
    [](const auto& info) { return std::string(info.param.name); });

// Four ways to fail: nothing at all, text without tags, a record that is never ended, and a length
// of 40 that runs past the end of the text. Each must give an error and no contacts.
TEST(AdifReader, TextThatIsNotAdifIsRefused) {
    for (const char* text : {"", "call;band;mode\nF4ABC;20m;FT8\n", "<EOH>\n<CALL:5>F4ABC",
                             "<EOH><CALL:40>F4ABC<EOR>"}) {
        const AdifReading read = read_adif(text);
        ASSERT_TRUE(read.error) << text;
        // Searching backwards from position 0 can match at the start alone, so this tests the
        // prefix.
        EXPECT_EQ(read.error->rfind("Erreur : ", 0), 0u) << *read.error;
        EXPECT_TRUE(read.contacts.empty()) << text;
    }
}

// Frequencies are written in megahertz without trailing zeros, yet exact to the hertz. Reading
// accepts spaces around the number and a whole number without a point, but refuses a decimal comma
// and a point with no digits.
TEST(AdifFrequency, MegahertzBothWays) {
    EXPECT_EQ(adif_frequency(14'074'000), "14.074");
    EXPECT_EQ(adif_frequency(7'074'250), "7.07425");
    EXPECT_EQ(adif_frequency(144'174'001), "144.174001");
    EXPECT_EQ(hz_from_adif_frequency("14.074"), 14'074'000u);
    EXPECT_EQ(hz_from_adif_frequency(" 3.5 "), 3'500'000u);
    EXPECT_EQ(hz_from_adif_frequency("50"), 50'000'000u);
    EXPECT_EQ(hz_from_adif_frequency("14,074"), std::nullopt);
    EXPECT_EQ(hz_from_adif_frequency("."), std::nullopt);
}

// The base time is 23:59:30, so the limit of 120 s falls at 00:01:30 on the next day: that is
// still the same contact, and 00:01:31 is not. Date and time must therefore be compared together.
TEST(SameContact, WithinTwoMinutesOnTheSameBandAndMode) {
    const QsoRecord base = contact("F4ABC", "20270103", "235930");
    struct Case {
        const char* name;
        void (*edit)(QsoRecord&);
        bool same;
    };
    const Case cases[] = {
        {"identical", [](QsoRecord&) {}, true},
        {"call in lower case", [](QsoRecord& q) { q.call = "f4abc"; }, true},
        {"two minutes later across midnight",
         [](QsoRecord& q) {
             q.qso_date = "20270104";
             q.time_on = "000130";
         },
         true},
        {"two minutes and one second later",
         [](QsoRecord& q) {
             q.qso_date = "20270104";
             q.time_on = "000131";
         },
         false},
        {"other band", [](QsoRecord& q) { q.band = "40m"; }, false},
        {"other mode", [](QsoRecord& q) { q.mode = "CW"; }, false},
        {"other submode",
         [](QsoRecord& q) {
             q.mode = "MFSK";
             q.submode = "FT4";
         },
         false},
        {"other call", [](QsoRecord& q) { q.call = "F4ABD"; }, false},
    };
    for (const Case& c : cases) {
        // A fresh copy for each case, so that edits do not add up.
        QsoRecord other = base;
        c.edit(other);
        EXPECT_EQ(same_contact(base, other), c.same) << c.name;
    }
}

} // namespace
