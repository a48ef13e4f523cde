#pragma once
// The ";"-separated text of the backup files: field quoting, record cutting and line parsing.
#include <string>
#include <string_view>
#include <vector>

namespace kovarel {

// Quotes a text field that holds ";", a double quote, LF or CR, doubling its double quotes.
std::string csv_escape(std::string_view field);

// Splits one record into fields. Quotes may open and close anywhere; a doubled quote inside
// quotes is one quote. Fields are not trimmed; an empty record gives one empty field.
std::vector<std::string> csv_split(std::string_view record);

// Cuts a file into records at each LF outside quotes, dropping the LF and a CR just before
// it; a last record without LF is kept. Quoted line breaks stay inside their record, so a
// field that the export wrote across lines comes back whole.
std::vector<std::string_view> split_csv_records(std::string_view text);

} // namespace kovarel
