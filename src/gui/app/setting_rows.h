#pragma once
// One row per remembered key: its name, where its value lives in a record, the default it
// takes, and how its text is read (a flag, a number within a range, a text, a name from a
// list) and written. Each feature lists the rows of its own record; the settings model lifts
// them into the whole record and puts them in the stored order.
#include <algorithm>
#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "gui/app/settings_text.h"

namespace kovarel {

// The values a key accepts, bounds included.
template <typename T> struct SettingRange {
    T low = std::numeric_limits<T>::lowest();
    T high = std::numeric_limits<T>::max();
    bool holds(T value) const { return value >= low && value <= high; }
};

template <class Record> struct SettingRow {
    std::string key;
    // Reads the key's text into the record; `text` is null when the table lacks the key.
    std::function<void(Record&, const std::string* text)> read;
    // The key's text for the record's value.
    std::function<std::string(const Record&)> write;
};
template <class Record> using SettingRows = std::vector<SettingRow<Record>>;

namespace setting_rule {

// The type of the value a field names in a record (a member pointer or an accessor).
template <class Record, class Field>
using FieldType = std::remove_cvref_t<std::invoke_result_t<Field, Record&>>;

template <class T> std::optional<T> parse_number(std::string_view text) {
    if constexpr (std::is_same_v<T, float>) {
        return read_setting_f32(text);
    } else if constexpr (std::is_same_v<T, std::uint8_t>) {
        return read_setting_u8(text);
    } else if constexpr (std::is_same_v<T, std::uint64_t>) {
        return read_setting_u64(text);
    } else {
        static_assert(std::is_same_v<T, std::uint16_t> || std::is_same_v<T, std::uint32_t>);
        const std::optional<std::uint32_t> value = read_setting_u32(text);
        if (!value || *value > std::numeric_limits<T>::max()) return std::nullopt;
        return static_cast<T>(*value);
    }
}

template <class T> std::string write_number(T value) {
    if constexpr (std::is_same_v<T, float>)
        return write_setting_f32(value);
    else
        return std::to_string(static_cast<std::uint64_t>(value));
}

} // namespace setting_rule

// A flag, "1" or "0"; without the key, `fallback` (or the record's value when none is given).
template <class Record, class Field>
SettingRow<Record> flag_row(std::string key, Field field, std::optional<bool> fallback = {}) {
    return {std::move(key),
            [field, fallback](Record& r, const std::string* text) {
                if (text)
                    std::invoke(field, r) = read_setting_bool(*text);
                else if (fallback)
                    std::invoke(field, r) = *fallback;
            },
            [field](const Record& r) { return write_setting_bool(std::invoke(field, r)); }};
}

// A number within `range`: a missing key, a text that is no number or a value outside the range
// takes `fallback` (or leaves the record's value when none is given).
template <class Record, class Field, class T = setting_rule::FieldType<Record, Field>>
SettingRow<Record> number_row(std::string key, Field field,
                              std::type_identity_t<std::optional<T>> fallback = {},
                              std::type_identity_t<SettingRange<T>> range = {}) {
    return {std::move(key),
            [field, fallback, range](Record& r, const std::string* text) {
                const std::optional<T> value =
                    text ? setting_rule::parse_number<T>(*text) : std::nullopt;
                if (value && range.holds(*value))
                    std::invoke(field, r) = *value;
                else if (fallback)
                    std::invoke(field, r) = *fallback;
            },
            [field](const Record& r) { return setting_rule::write_number(std::invoke(field, r)); }};
}

// A number brought into `range` rather than refused: a window stays near where it was left.
// A missing key or a text that is no number leaves the record's value.
template <class Record, class Field, class T = setting_rule::FieldType<Record, Field>>
SettingRow<Record> clamped_row(std::string key, Field field,
                               std::type_identity_t<SettingRange<T>> range) {
    return {std::move(key),
            [field, range](Record& r, const std::string* text) {
                if (!text) return;
                if (const std::optional<T> value = setting_rule::parse_number<T>(*text))
                    std::invoke(field, r) = std::clamp(*value, range.low, range.high);
            },
            [field](const Record& r) { return setting_rule::write_number(std::invoke(field, r)); }};
}

// A text kept as written; without the key, `fallback` (or the record's value).
template <class Record, class Field>
SettingRow<Record> text_row(std::string key, Field field,
                            std::optional<std::string_view> fallback = {}) {
    return {std::move(key),
            [field, fallback](Record& r, const std::string* text) {
                if (text)
                    std::invoke(field, r) = *text;
                else if (fallback)
                    std::invoke(field, r) = std::string(*fallback);
            },
            [field](const Record& r) { return std::string(std::invoke(field, r)); }};
}

// A name from a list: a name the list lacks reads as `unknown`; without the key, `fallback`
// (or the record's value).
template <class Record, class Field, class T = setting_rule::FieldType<Record, Field>>
SettingRow<Record> choice_row(std::string key, Field field,
                              std::type_identity_t<std::optional<T>> fallback,
                              std::type_identity_t<T> unknown,
                              std::type_identity_t<std::optional<T> (*)(std::string_view)> parse,
                              std::type_identity_t<std::string_view (*)(T)> name) {
    return {std::move(key),
            [field, fallback, unknown, parse](Record& r, const std::string* text) {
                if (text)
                    std::invoke(field, r) = parse(*text).value_or(unknown);
                else if (fallback)
                    std::invoke(field, r) = *fallback;
            },
            [field, name](const Record& r) { return std::string(name(std::invoke(field, r))); }};
}

// The row, and after its read `then` (a value that others take as their own default).
template <class Record>
SettingRow<Record> then_row(SettingRow<Record> row, std::type_identity_t<void (*)(Record&)> then) {
    auto read = std::move(row.read);
    row.read = [read = std::move(read), then](Record& r, const std::string* text) {
        read(r, text);
        then(r);
    };
    return row;
}

// A part's rows as rows of the whole record that holds the part at `member`.
template <class Whole, class Part>
SettingRows<Whole> rows_within(Part Whole::*member, const SettingRows<Part>& rows) {
    SettingRows<Whole> lifted;
    lifted.reserve(rows.size());
    for (const SettingRow<Part>& row : rows)
        lifted.push_back(
            {row.key,
             [read = row.read, member](Whole& w, const std::string* text) {
                 read(w.*member, text);
             },
             [write = row.write, member](const Whole& w) { return write(w.*member); }});
    return lifted;
}

// `more` appended to `rows`.
template <class Record> void append_rows(SettingRows<Record>& rows, SettingRows<Record> more) {
    rows.insert(rows.end(), std::make_move_iterator(more.begin()),
                std::make_move_iterator(more.end()));
}

} // namespace kovarel
