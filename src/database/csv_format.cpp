#include "database/csv_format.h"

#include <algorithm>

namespace kovarel {

std::string csv_escape(std::string_view field) {
    if (field.find_first_of(";\"\n\r") == std::string_view::npos) return std::string(field);
    std::string quoted;
    quoted.reserve(field.size() + 2);
    quoted.push_back('"');
    for (char c : field) {
        if (c == '"') quoted.push_back('"');
        quoted.push_back(c);
    }
    quoted.push_back('"');
    return quoted;
}

std::vector<std::string> csv_split(std::string_view record) {
    std::vector<std::string> fields(1);
    bool quoted = false;
    for (std::size_t i = 0; i < record.size(); ++i) {
        const char c = record[i];
        if (c == '"') {
            if (quoted && i + 1 < record.size() && record[i + 1] == '"') {
                fields.back().push_back('"');
                ++i;
            } else {
                quoted = !quoted;
            }
        } else if (c == ';' && !quoted) {
            fields.emplace_back();
        } else {
            fields.back().push_back(c);
        }
    }
    return fields;
}

namespace {

struct RecordScan {
    std::size_t end;          // the LF that ends the record, or the end of the text
    bool spans_lines = false; // a quoted line break was met
    bool quoting_error = false;
};

// Reads one record from `start` by the quoting the export writes: a quote opens only at the
// start of a field, a doubled quote inside is one quote, and the closing quote is followed by
// ";" or the end of the line. Any other quote is a quoting error.
RecordScan scan_record(std::string_view text, std::size_t start) {
    RecordScan scan{text.size()};
    bool quoted = false;
    bool field_start = true;
    for (std::size_t i = start; i < text.size(); ++i) {
        const char c = text[i];
        if (quoted) {
            if (c == '\n') {
                scan.spans_lines = true;
            } else if (c == '"') {
                if (i + 1 < text.size() && text[i + 1] == '"') {
                    ++i;
                } else {
                    quoted = false;
                    const char next = i + 1 < text.size() ? text[i + 1] : '\n';
                    if (next != ';' && next != '\n' && next != '\r') scan.quoting_error = true;
                }
            }
            continue;
        }
        if (c == '\n') {
            scan.end = i;
            return scan;
        }
        if (c == '"') {
            if (field_start)
                quoted = true;
            else
                scan.quoting_error = true;
        }
        field_start = c == ';';
    }
    if (quoted) scan.quoting_error = true;
    return scan;
}

} // namespace

std::vector<CsvRecord> split_csv_records(std::string_view text) {
    std::vector<CsvRecord> records;
    std::size_t start = 0;
    std::size_t line = 1;
    while (start < text.size()) {
        RecordScan scan = scan_record(text, start);
        if (scan.quoting_error && scan.spans_lines)
            scan.end = std::min(text.find('\n', start), text.size());
        std::string_view record = text.substr(start, scan.end - start);
        records.push_back({record, line, scan.quoting_error});
        line += static_cast<std::size_t>(std::count(record.begin(), record.end(), '\n')) + 1;
        if (!record.empty() && record.back() == '\r') records.back().text.remove_suffix(1);
        start = scan.end + 1;
    }
    return records;
}

} // namespace kovarel
