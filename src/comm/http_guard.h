#pragma once
// What tells a web browser's request apart from a Hamlib client's line. A page the operator
// visits may post to 127.0.0.1:4532 without asking anyone; its request line and header lines
// never look like a rigctl command, so one such line is enough to refuse the connection.
#include <span>
#include <string_view>

namespace kovarel {

// A request line ("POST / HTTP/1.1") or a header line whose first word is a token of letters,
// digits and hyphens ending in ':' ("Host: 127.0.0.1:4532", "Content-Type:text/plain").
bool looks_like_http(std::string_view line);

// Whether any whole line of `pending` followed by `bytes` looks like HTTP; the line still
// being received is judged once it ends.
bool carries_http(std::string_view pending, std::span<const std::uint8_t> bytes);

} // namespace kovarel
