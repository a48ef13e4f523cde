#pragma once
// MP3 files through libmpg123: decoded to signed 16-bit samples at the file's own rate and
// channel count, and their length read from the frame headers.
#include <string>
#include <variant>

#include "platform/audio/call_audio.h"

namespace kovarel {

// Decodes no more than `max_seconds` of the file at `path` (UTF-8), so a long file costs no
// more than the part that will be played.
std::variant<DecodedSound, Mp3Error> decode_mp3_file(const std::string& path, double max_seconds);

// The file's total length, from a scan of its frame headers (nothing is decoded).
Mp3Duration mp3_file_duration(const std::string& path);

} // namespace kovarel
