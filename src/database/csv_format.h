#pragma once
// The ";"-separated text of the backup files: field quoting, record cutting and line parsing.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace kovarel {

// Quotes a text field that holds ";", a double quote, LF or CR, doubling its double quotes.
std::string csv_escape(std::string_view field);

// Splits one record into fields. Quotes may open and close anywhere; a doubled quote inside
// quotes is one quote. Fields are not trimmed; an empty record gives one empty field.
std::vector<std::string> csv_split(std::string_view record);

// One record of a file: its text without the LF (and a CR before it) that ends it.
struct CsvRecord {
    std::string_view text;
    std::size_t line = 1;       // the file line where it starts, counted from 1
    bool quoting_error = false; // holds a quote the export would not have written
};

// Cuts a file into records at each LF, dropping the LF and a CR just before it; a last record
// without LF is kept. A line break stays inside its record only while a quote opened at the
// start of a field is still open, so a field that the export wrote across lines comes back
// whole. When such a quote is never properly closed (the file ends inside it, or the quote
// that shuts it is followed by more text), that record's first line is taken alone and
// cutting goes on from the next line, so one stray quote costs one line, not the rest of
// the file.
std::vector<CsvRecord> split_csv_records(std::string_view text);

} // namespace kovarel
