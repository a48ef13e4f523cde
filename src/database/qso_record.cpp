/*
 * Decides whether a contact can be kept and whether two records are the same contact. Both answers
 * rest on one conversion of the date and time text into seconds since 1970. Text that does not
 * convert yields no value, which makes a contact incomplete and keeps it from matching any other,
 * even an identical copy.
 */
#include "database/qso_record.h"

#include <cstdlib>

namespace kovarel {

namespace {

bool all_digits(std::string_view text) {
    for (char c : text)
        if (c < '0' || c > '9') return false;
    return !text.empty();
}

// Checks nothing itself: the caller must already have established that the range lies inside the
// text and holds only digits.
int number_at(std::string_view text, std::size_t at, std::size_t length) {
    int value = 0;
    for (std::size_t i = at; i < at + length; ++i)
        value = value * 10 + (text[i] - '0');
    return value;
}

// Days from 1970-01-01 to a civil date, by 400-year eras of 146 097 days.
std::int64_t days_from_civil(int year, int month, int day) {
    // Years are counted from March, so January and February belong to the year before and a leap
    // day falls at the year's end.
    year -= month <= 2 ? 1 : 0;
    // Division truncates toward zero, so negative years are shifted first: January of year 0000
    // becomes year -1, which must land in era -1.
    const std::int64_t era = (year >= 0 ? year : year - 399) / 400;
    const std::int64_t year_of_era = year - era * 400;
    // March counts as month 0: 1 March gives 2 / 5 = 0, and 1 April gives 155 / 5 = 31.
    const std::int64_t day_of_year = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const std::int64_t day_of_era =
        year_of_era * 365 + year_of_era / 4 - year_of_era / 100 + day_of_year;
    // For 1970-01-01 the year is 1969, so era 4 gives 584388 days and the day of era is 135080;
    // their sum is 719468, leaving 0.
    return era * 146'097 + day_of_era - 719'468;
}

bool same_text_ignoring_case(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c + 32) : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

} // namespace

std::optional<std::int64_t> qso_start_seconds(const QsoRecord& qso) {
    const std::string_view date = qso.qso_date;
    const std::string_view time = qso.time_on;
    if (date.size() != 8 || !all_digits(date) || (time.size() != 6 && time.size() != 4) ||
        !all_digits(time))
        return std::nullopt;
    const int month = number_at(date, 4, 2);
    const int day = number_at(date, 6, 2);
    const int hours = number_at(time, 0, 2);
    const int minutes = number_at(time, 2, 2);
    const int seconds = time.size() == 6 ? number_at(time, 4, 2) : 0;
    if (month < 1 || month > 12 || day < 1 || day > 31 || hours >= 24 || minutes >= 60 ||
        seconds >= 60)
        return std::nullopt;
    return days_from_civil(number_at(date, 0, 4), month, day) * 86'400 + hours * 3600 +
           minutes * 60 + seconds;
}

bool same_contact(const QsoRecord& a, const QsoRecord& b) {
    constexpr std::int64_t window_s = 120;
    const std::optional<std::int64_t> a_start = qso_start_seconds(a);
    const std::optional<std::int64_t> b_start = qso_start_seconds(b);
    // The starts are tested first because the last operand dereferences them. Comparing full
    // timestamps lets 23:59:50 match 00:01:10 the next day, 80 seconds later. Matching does not
    // chain: starts at 0, 100 and 200 seconds match their neighbours, but the first and last do
    // not match.
    return a_start && b_start && same_text_ignoring_case(a.call, b.call) &&
           same_text_ignoring_case(a.band, b.band) && same_text_ignoring_case(a.mode, b.mode) &&
           same_text_ignoring_case(a.submode, b.submode) &&
           std::llabs(*a_start - *b_start) <= window_s;
}

bool qso_is_complete(const QsoRecord& qso) {
    return qso_start_seconds(qso).has_value() && !qso.call.empty() && !qso.band.empty() &&
           !qso.mode.empty();
}

} // namespace kovarel
