#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <unistd.h>

#include "support/decimal_numbers.h"
#include "radio/frequency_window.h"
#include "database/text_file.h"
#include "support/unicode_text.h"

namespace kovarel {
namespace {

constexpr auto largest_uint64 = std::numeric_limits<std::uint64_t>::max();

TEST(DecimalFloat, ReadsOnlyWholeDecimalNumbers) {
    struct Case {
        const char* text;
        std::optional<double> expected;
    };
    const Case cases[] = {
        {"6070", 6070.0},
        {"9420.5", 9420.5},
        {"+7.1", 7.1},
        {"-5", -5.0},
        {".5", 0.5},
        {"5.", 5.0},
        {"1e3", 1000.0},
        {"2.5E-1", 0.25},
        {"1e400", INFINITY},
        {"1e-400", 0.0},
        {"INF", INFINITY},
        {"-infinity", -INFINITY},
        {"", std::nullopt},
        {" 7.1", std::nullopt},
        {"7.1 ", std::nullopt},
        {"abc", std::nullopt},
        {".", std::nullopt},
        {"+", std::nullopt},
        {"1e", std::nullopt},
        {"0x10", std::nullopt},
        {"1,5", std::nullopt},
        {"--5", std::nullopt},
        {"+-5", std::nullopt},
        {"nan(1)", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(parse_decimal_float(c.text), c.expected) << c.text;
    const auto nan = parse_decimal_float("NaN");
    ASSERT_TRUE(nan.has_value());
    EXPECT_TRUE(std::isnan(*nan));
}

TEST(DecimalGrammar, SignDigitsPointAndExponentOnly) {
    for (const char* good :
         {"0", "6070", "+7.1", "-5", ".5", "5.", "-.5", "1e3", "2.5E-1", "1e+400", "007"})
        EXPECT_TRUE(is_decimal_number(good)) << good;
    for (const char* bad :
         {"",      "+",  "-",  ".",   "+.",   "1e",  "1e+", "e3",  ".e3", "1.2.3",
          "1e3.5", " 7", "7 ", "1,5", "0x10", "--5", "+-5", "inf", "nan", "1_000"})
        EXPECT_FALSE(is_decimal_number(bad)) << bad;
}

TEST(HertzFromKilohertz, TruncatesAndSaturates) {
    struct Case {
        double kilohertz;
        std::uint64_t hertz;
    };
    const Case cases[] = {
        {6070, 6070000},
        {9420.5, 9420500},
        {3985, 3985000},
        {7.1, 7100},
        {0.0009, 0},
        {-5, 0},
        {NAN, 0},
        {-INFINITY, 0},
        {INFINITY, largest_uint64},
        {1.8446744073709552e16, largest_uint64},
        {1e13, 10000000000000000ull},
    };
    for (const auto& c : cases)
        EXPECT_EQ(hertz_from_kilohertz(c.kilohertz), c.hertz) << c.kilohertz;
}

TEST(DecimalFields, AcceptSignAndDigitsOnly) {
    EXPECT_EQ(parse_unsigned_decimal("+18446744073709551615"), largest_uint64);
    EXPECT_EQ(parse_unsigned_decimal("007"), 7u);
    for (const char* bad : {"", "+", "-1", "7.1", " 7", "18446744073709551616", "1e3"})
        EXPECT_EQ(parse_unsigned_decimal(bad), std::nullopt) << bad;

    EXPECT_EQ(parse_u8_decimal("255"), 255);
    EXPECT_EQ(parse_u8_decimal("256"), std::nullopt);

    EXPECT_EQ(parse_i32_decimal("-2147483648"), std::numeric_limits<std::int32_t>::min());
    EXPECT_EQ(parse_i32_decimal("+2147483647"), std::numeric_limits<std::int32_t>::max());
    for (const char* bad : {"2147483648", "-2147483649", "-", "+-1", "-+1", "1 "})
        EXPECT_EQ(parse_i32_decimal(bad), std::nullopt) << bad;
}

TEST(FrequencyWindow, ClampsAtZeroAndTheLargestValue) {
    EXPECT_EQ(window_around(1000, 2000), (FrequencyWindow{0, 3000}));
    EXPECT_EQ(window_around(7100000, 2000), (FrequencyWindow{7098000, 7102000}));
    EXPECT_EQ(window_around(largest_uint64 - 5, 10),
              (FrequencyWindow{largest_uint64 - 15, largest_uint64}));
    EXPECT_EQ(window_around(largest_uint64, 100000),
              (FrequencyWindow{largest_uint64 - 100000, largest_uint64}));
}

TEST(Utf8, ValidityAndLossyDecoding) {
    struct Case {
        std::string bytes;
        bool valid;
        std::string lossy;
    };
    const std::string r = "\xEF\xBF\xBD";
    const Case cases[] = {
        {"Radio France", true, "Radio France"},
        {"R\xC3\xA9union ✈️", true, "R\xC3\xA9union ✈️"},
        {"R\xE9union", false, "R" + r + "union"}, // ISO-8859-1 é
        {"\xC3", false, r},                       // cut at the end
        {"\xE2\x9C", false, r},                   // maximal subpart is one U+FFFD
        {"\xE2\x9Cx", false, r + "x"},
        {"\xC0\xAF", false, r + r},                 // overlong
        {"\xED\xA0\x80", false, r + r + r},         // surrogate
        {"\xF4\x90\x80\x80", false, r + r + r + r}, // above U+10FFFF
        {"\xF0\x9F\x93\xBB", true, "\xF0\x9F\x93\xBB"},
        {"\xFF", false, r},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(is_valid_utf8(c.bytes), c.valid) << c.bytes;
        EXPECT_EQ(utf8_lossy(c.bytes), c.lossy) << c.bytes;
    }
}

TEST(TrimWhiteSpace, RemovesUnicodeWhiteSpaceAtBothEnds) {
    EXPECT_EQ(trim_white_space(" \t Radio \r\n"), "Radio");
    EXPECT_EQ(trim_white_space("\xC2\xA0"
                               "BBC\xE3\x80\x80"),
              "BBC"); // NBSP, ideographic space
    EXPECT_EQ(trim_white_space("a b"), "a b");
    EXPECT_EQ(trim_white_space(" \xC3\xA9 "), "\xC3\xA9");
    EXPECT_EQ(trim_white_space("   "), "");
    EXPECT_EQ(trim_white_space(""), "");
}

// A directory where a file is expected: libstdc++ opens it and then throws from the read. The
// reader gives the system's text instead, as for a missing file.
TEST(WholeFile, ADirectoryIsAnErrorWithTheSystemText) {
    const auto folder =
        std::filesystem::temp_directory_path() / ("kovarel_folder_" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    ASSERT_TRUE(std::filesystem::create_directory(folder));
    std::string error;
    std::optional<std::string> text;
    ASSERT_NO_THROW(text = read_utf8_file(folder, error));
    EXPECT_FALSE(text.has_value());
    EXPECT_EQ(error, "Is a directory");
    std::filesystem::remove_all(folder);
    ASSERT_FALSE(read_utf8_file(folder, error).has_value());
    EXPECT_EQ(error, "No such file or directory");
}

} // namespace
} // namespace kovarel
