/*
 * Checks, repairs and trims UTF-8 on top of one scanner that measures the sequence at a position
 * and tells whether it is valid. Validation stops at the first bad sequence, while the lossy copy
 * replaces it and goes on. Trimming decodes characters from both ends, and only after the scanner
 * has accepted them.
 */
#include "support/unicode_text.h"

#include <cstdint>

namespace kovarel {

namespace {

// Length of the valid UTF-8 sequence at `pos`, or of its longest valid prefix (the part to
// replace) with `valid` false. Follows the Unicode "maximal subpart" practice.
struct SequenceScan {
    std::size_t length;
    bool valid;
};

// pos must lie inside s. The length is at least 1 even for an invalid sequence, so a loop that
// adds it to its position moves forward.
SequenceScan scan_sequence(std::string_view s, std::size_t pos) {
    const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(s[i]); };
    const std::uint8_t lead = byte(pos);
    if (lead < 0x80) return {1, true};
    std::size_t needed = 0;
    // The narrowed bounds refuse overlong forms: after E0 a second byte below A0, or after F0 one
    // below 90, would encode a value that fits a shorter sequence.
    std::uint8_t low = 0x80, high = 0xBF; // bounds of the second byte
    if (lead >= 0xC2 && lead <= 0xDF) {
        needed = 1;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        needed = 2;
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F; // no surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        needed = 3;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F; // nothing above U+10FFFF
    } else {
        return {1, false};
    }
    std::size_t length = 1;
    for (std::size_t k = 0; k < needed; ++k) {
        if (pos + length >= s.size()) return {length, false};
        const std::uint8_t b = byte(pos + length);
        const bool fits = k == 0 ? (b >= low && b <= high) : (b >= 0x80 && b <= 0xBF);
        // The byte that does not fit is left out of the length and scanned again as a new lead: E2
        // 41 becomes U+FFFD followed by "A".
        if (!fits) return {length, false};
        ++length;
    }
    return {length, true};
}

std::uint32_t decode_valid(std::string_view s, std::size_t pos, std::size_t length) {
    const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(s[pos + i]); };
    if (length == 1) return byte(0);
    // The shift leaves the payload bits of the lead byte: 1F, 0F or 07 for lengths 2, 3 and 4. E2
    // 82 AC starts as 2, grows to 82 and ends as 20AC.
    std::uint32_t cp = byte(0) & (0x7F >> length);
    for (std::size_t i = 1; i < length; ++i)
        cp = (cp << 6) | (byte(i) & 0x3F);
    return cp;
}

bool is_white_space(std::uint32_t cp) {
    return (cp >= 0x09 && cp <= 0x0D) || cp == 0x20 || cp == 0x85 || cp == 0xA0 || cp == 0x1680 ||
           (cp >= 0x2000 && cp <= 0x200A) || cp == 0x2028 || cp == 0x2029 || cp == 0x202F ||
           cp == 0x205F || cp == 0x3000;
}

} // namespace

bool is_valid_utf8(std::string_view bytes) {
    for (std::size_t pos = 0; pos < bytes.size();) {
        const SequenceScan scan = scan_sequence(bytes, pos);
        if (!scan.valid) return false;
        pos += scan.length;
    }
    return true;
}

std::string utf8_lossy(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    std::size_t run_start = 0; // start of the pending valid run, copied in one piece
    std::size_t pos = 0;
    while (pos < bytes.size()) {
        const SequenceScan scan = scan_sequence(bytes, pos);
        if (!scan.valid) {
            out.append(bytes.substr(run_start, pos - run_start));
            out.append("\xEF\xBF\xBD");
            // The next run starts behind the bad bytes. For "a", FF, "b" the run "a" is copied,
            // then U+FFFD, and "b" waits for the append after the loop.
            run_start = pos + scan.length;
        }
        pos += scan.length;
    }
    out.append(bytes.substr(run_start));
    return out;
}

// Returns a view into the caller's characters, so it lives no longer than they do. Text of white
// space alone moves begin to the end, skips the second loop and gives an empty view.
std::string_view trim_white_space(std::string_view text) {
    std::size_t begin = 0;
    while (begin < text.size()) {
        const SequenceScan scan = scan_sequence(text, begin);
        if (!scan.valid || !is_white_space(decode_valid(text, begin, scan.length))) break;
        begin += scan.length;
    }
    std::size_t end = text.size();
    while (end > begin) {
        // Step back to the start of the last character.
        std::size_t start = end - 1;
        // Continuation bytes have the top bits 10. The walk stops at begin, so it cannot enter
        // what was already trimmed.
        while (start > begin && (static_cast<std::uint8_t>(text[start]) & 0xC0) == 0x80)
            --start;
        const SequenceScan scan = scan_sequence(text, start);
        // The sequence must end exactly at end; otherwise a space followed by a stray continuation
        // byte would be cut off together with that byte.
        if (!scan.valid || start + scan.length != end ||
            !is_white_space(decode_valid(text, start, scan.length)))
            break;
        end = start;
    }
    return text.substr(begin, end - begin);
}

} // namespace kovarel
