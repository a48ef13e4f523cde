// Feeds arbitrary bytes to the CSV record cutter and line parser and to the EiBi schedule
// parser, checking the properties the importers rely on.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "database/csv_format.h"
#include "database/eibi_schedule_parser.h"
#include "support/unicode_text.h"

namespace {

void require(bool condition) {
    if (!condition) std::abort();
}

void check_csv(std::string_view text) {
    std::size_t previous_line = 0;
    for (const kovarel::CsvRecord& record : kovarel::split_csv_records(text)) {
        require(record.line > previous_line);
        previous_line = record.line;
        const auto fields = kovarel::csv_split(record.text);
        require(!fields.empty());
        // Whatever was parsed is written back by the export and must read back the same.
        std::string written;
        for (std::size_t i = 0; i < fields.size(); ++i) {
            if (i) written += ';';
            written += kovarel::csv_escape(fields[i]);
        }
        require(kovarel::csv_split(written) == fields);
        const std::string file_line = written + "\n";
        const auto records = kovarel::split_csv_records(file_line);
        require(records.size() == 1 && !records[0].quoting_error &&
                kovarel::csv_split(records[0].text) == fields);
    }
}

void check_eibi(std::string_view bytes) {
    const std::string text = kovarel::utf8_lossy(bytes);
    require(kovarel::is_valid_utf8(text));
    kovarel::for_each_schedule_line(text, [](std::string_view line) {
        const auto parsed = kovarel::parse_eibi_line(line);
        if (!parsed) return;
        for (std::string_view field :
             {parsed->time, parsed->station, parsed->language, parsed->target}) {
            require(field.find(';') == std::string_view::npos);
            require(kovarel::trim_white_space(field) == field);
            require(kovarel::is_valid_utf8(field));
        }
    });
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    check_csv(bytes);
    check_eibi(bytes);
    return 0;
}
