/*
 * Converts between the log's contacts and ADIF text. Writing walks `qso_text_fields` and gives
 * each non-empty value a tag with its byte length. Reading goes from '<' to '<': `scan_tag`
 * measures a tag, `take_field` stores its value in the record being built, and `<EOR>` hands that
 * record to `finish_record`, which keeps or counts it and starts a blank one. A cut field, or no
 * `<EOR>` at all, empties the result and sets an error.
 */
#include "database/adif_format.h"

#include <algorithm>

#include "radio/amateur_bands.h"
#include "support/unicode_text.h"

namespace kovarel {

namespace {

// ASCII only and one byte for one byte: UTF-8 sequences pass unchanged, and offsets in a converted
// copy still fit the original, which `read_adif` relies on.
char upper(char c) {
    return c >= 'a' && c <= 'z' ? char(c - 32) : c;
}
char lower(char c) {
    return c >= 'A' && c <= 'Z' ? char(c + 32) : c;
}

std::string upper_text(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(), upper);
    return out;
}

std::string lower_text(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(), lower);
    return out;
}

bool is_name_char(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}

// The length counts bytes, not characters, so an "é" adds two. Band "20m" becomes `<BAND:3>20m `
// with its trailing space.
void append_field(std::string& out, std::string_view name, std::string_view value) {
    if (value.empty()) return;
    out += '<';
    out += upper_text(name);
    out += ':';
    out += std::to_string(value.size());
    out += '>';
    out += value;
    out += ' ';
}

// One tag as found in the text: `<NAME>` or `<NAME:LENGTH[:TYPE]>value`.
struct AdifTag {
    std::string name; // upper case
    std::optional<std::string_view> value;
    std::size_t end = 0; // where the text goes on after it
};

enum class TagScan { Found, NotATag, CutByEnd };

// Reads the tag whose '<' is at `at`. Anything that is not a tag's shape is text (a header's
// prose may hold a '<').
TagScan scan_tag(std::string_view text, std::size_t at, AdifTag& tag) {
    const std::size_t close = text.find('>', at + 1);
    if (close == std::string_view::npos) return TagScan::NotATag;
    const std::string_view inside = text.substr(at + 1, close - at - 1);
    const std::size_t colon = inside.find(':');
    const std::string_view name = inside.substr(0, colon);
    if (name.empty() || !std::all_of(name.begin(), name.end(), is_name_char))
        return TagScan::NotATag;
    tag.name = upper_text(name);
    tag.value.reset();
    tag.end = close + 1;
    if (colon == std::string_view::npos) return TagScan::Found;
    std::string_view length_text = inside.substr(colon + 1);
    length_text = length_text.substr(0, length_text.find(':'));
    if (length_text.empty() || length_text.size() > 9 ||
        !std::all_of(length_text.begin(), length_text.end(),
                     [](char c) { return c >= '0' && c <= '9'; }))
        return TagScan::NotATag;
    const std::size_t length = std::stoul(std::string(length_text));
    // Written as a subtraction so that no sum can overflow. `tag.name` is already set here, for
    // the caller's error message.
    if (length > text.size() - tag.end) return TagScan::CutByEnd;
    // A view into `text`, valid only as long as that is. Since `end` moves past the value, a '<'
    // inside it is not taken for a tag.
    tag.value = text.substr(tag.end, length);
    tag.end += length;
    return TagScan::Found;
}

// A time of "HHMM" gains its seconds.
std::string adif_time(std::string_view value) {
    std::string time(value);
    if (time.size() == 4) time += "00";
    return time;
}

void take_field(QsoRecord& qso, const std::string& name, std::string_view raw) {
    const std::string value = utf8_lossy(raw);
    if (name == "FREQ") {
        // An unreadable frequency becomes 0, which the rest of this code takes as none.
        qso.freq_hz = hz_from_adif_frequency(value).value_or(0);
        return;
    }
    for (const QsoTextField& field : qso_text_fields) {
        if (field.name == "source" || lower_text(name) != field.name) continue;
        std::string& member = qso.*field.member;
        member = std::string(trim_white_space(value));
        if (name == "CALL" || name == "MODE" || name == "SUBMODE" || name == "GRIDSQUARE" ||
            name == "STATION_CALLSIGN" || name == "MY_GRIDSQUARE")
            member = upper_text(member);
        if (name == "BAND") member = lower_text(member);
        if (name == "TIME_ON" || name == "TIME_OFF") member = adif_time(member);
        return;
    }
}

void finish_record(QsoRecord& qso, AdifReading& reading) {
    // The band is filled in before the completeness check, so a record that gives only a frequency
    // can still pass it.
    if (qso.band.empty() && qso.freq_hz != 0)
        if (const auto band = amateur_band_at(qso.freq_hz)) qso.band = std::string(band->name);
    if (qso_is_complete(qso))
        reading.contacts.push_back(std::move(qso));
    else
        ++reading.incomplete;
    // Without this, the next record would inherit the fields of an incomplete one.
    qso = QsoRecord{};
}

// Two `<EOR>` in a row, or a record of unknown fields only, leave the record blank, and it is then
// not counted as incomplete.
bool any_field(const QsoRecord& qso) {
    return qso != QsoRecord{};
}

} // namespace

std::string adif_frequency(std::uint64_t hz) {
    std::string text = std::to_string(hz / 1'000'000) + ".";
    std::string fraction = std::to_string(hz % 1'000'000);
    // Puts back the leading zeros: 14 074 000 Hz leaves "74000", padded to "074000" and then
    // trimmed to "074". Three decimals at least stay, so 7 000 000 gives "7.000".
    fraction.insert(0, 6 - fraction.size(), '0');
    while (fraction.size() > 3 && fraction.back() == '0')
        fraction.pop_back();
    return text + fraction;
}

std::optional<std::uint64_t> hz_from_adif_frequency(std::string_view megahertz) {
    megahertz = trim_white_space(megahertz);
    const std::size_t point = megahertz.find('.');
    const std::string_view whole = megahertz.substr(0, point);
    const std::string_view fraction =
        point == std::string_view::npos ? std::string_view{} : megahertz.substr(point + 1);
    const auto digits = [](std::string_view s) {
        return std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
    };
    // Six whole digits at most keep the result below 10^12 Hz. "14", "14." and ".5" pass; a lone
    // "." does not.
    if ((whole.empty() && fraction.empty()) || whole.size() > 6 || !digits(whole) ||
        !digits(fraction))
        return std::nullopt;
    std::uint64_t hz = 0;
    for (char c : whole)
        hz = hz * 10 + std::uint64_t(c - '0');
    // Six decimals make hertz: "7.1" goes from 7 to 7 100 000, missing digits counting as 0.
    // Digits past the sixth are cut, not rounded.
    for (std::size_t i = 0; i < 6; ++i)
        hz = hz * 10 + (i < fraction.size() ? std::uint64_t(fraction[i] - '0') : 0);
    return hz;
}

std::string write_adif(std::span<const QsoRecord> contacts, const AdifHeader& header) {
    std::string out = "Journal de trafic exporté par Kovarel\n";
    const auto header_field = [&](std::string_view name, std::string_view value) {
        append_field(out, name, value);
        // Turns the field's trailing space into a line end. An empty value appends nothing, and
        // the last character is then already a line end.
        out.back() = '\n';
    };
    header_field("ADIF_VER", adif_version);
    header_field("PROGRAMID", adif_program_id);
    header_field("PROGRAMVERSION", header.program_version);
    header_field("CREATED_TIMESTAMP", header.created_timestamp);
    out += "<EOH>\n\n";
    for (const QsoRecord& qso : contacts) {
        for (const QsoTextField& field : qso_text_fields) {
            if (field.name == "source") continue;
            append_field(out, field.name, qso.*field.member);
            if (field.name == "band" && qso.freq_hz != 0)
                append_field(out, "freq", adif_frequency(qso.freq_hz));
        }
        out += "<EOR>\n";
    }
    return out;
}

AdifReading read_adif(std::string_view text) {
    AdifReading reading;
    std::size_t at = 0;
    // Text that does not open with a tag is a header, up to its end tag; without one, its
    // fields are read and dropped like any header's.
    if (!text.empty() && text.front() != '<') {
        const std::string upper_copy = upper_text(text);
        const std::size_t end_of_header = upper_copy.find("<EOH>");
        if (end_of_header != std::string::npos) at = end_of_header + 5;
    }
    QsoRecord qso;
    bool saw_end_of_record = false;
    AdifTag tag;
    while ((at = text.find('<', at)) != std::string_view::npos) {
        switch (scan_tag(text, at, tag)) {
        case TagScan::NotATag:
            // Only this '<' is skipped, so a real tag further on is still found: in `a <b
            // <CALL:3>`, the name "b <CALL" fails and the search resumes at `<CALL`.
            ++at;
            continue;
        case TagScan::CutByEnd:
            reading.contacts.clear();
            reading.error = "Erreur : le champ " + tag.name +
                            " est coupé par la fin du fichier, fichier non importé.";
            return reading;
        case TagScan::Found:
            break;
        }
        at = tag.end;
        if (tag.name == "EOH") {
            // Drops what the header's own tags stored when the text opens with one.
            qso = QsoRecord{};
        } else if (tag.name == "EOR") {
            saw_end_of_record = true;
            if (any_field(qso)) finish_record(qso, reading);
        } else if (tag.value) {
            take_field(qso, tag.name, *tag.value);
        }
    }
    if (!saw_end_of_record) {
        reading.contacts.clear();
        reading.error = "Erreur : ce fichier n'est pas un fichier ADIF (aucune balise <EOR>).";
    }
    return reading;
}

} // namespace kovarel
