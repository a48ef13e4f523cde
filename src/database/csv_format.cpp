#include "database/csv_format.h"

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

std::vector<std::string_view> split_csv_records(std::string_view text) {
    std::vector<std::string_view> records;
    std::size_t start = 0;
    bool quoted = false; // a doubled quote flips twice, which leaves the state as csv_split sees it
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '"') {
            quoted = !quoted;
        } else if (text[i] == '\n' && !quoted) {
            std::string_view record = text.substr(start, i - start);
            if (!record.empty() && record.back() == '\r') record.remove_suffix(1);
            records.push_back(record);
            start = i + 1;
        }
    }
    if (start < text.size()) records.push_back(text.substr(start));
    return records;
}

} // namespace kovarel
