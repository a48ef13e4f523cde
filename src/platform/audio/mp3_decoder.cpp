#include "platform/audio/mp3_decoder.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>

#include <mpg123.h>

namespace kovarel {

namespace {

struct HandleDeleter {
    void operator()(mpg123_handle* handle) const {
        mpg123_close(handle);
        mpg123_delete(handle);
    }
};
using Mp3Handle = std::unique_ptr<mpg123_handle, HandleDeleter>;

std::filesystem::path utf8_path(const std::string& path) {
    return std::filesystem::path(std::u8string(path.begin(), path.end()));
}

// libmpg123 reads through the standard library's stream, so a UTF-8 path opens the same way
// on every system.
mpg123_ssize_t read_stream(void* handle, void* buffer, size_t count) {
    auto& stream = *static_cast<std::ifstream*>(handle);
    stream.read(static_cast<char*>(buffer), static_cast<std::streamsize>(count));
    if (stream.bad()) return -1;
    const std::streamsize got = stream.gcount();
    stream.clear(); // an end of file is a short read, not a failure of later seeks
    return static_cast<mpg123_ssize_t>(got);
}

off_t seek_stream(void* handle, off_t offset, int whence) {
    auto& stream = *static_cast<std::ifstream*>(handle);
    const std::ios::seekdir from = whence == SEEK_SET   ? std::ios::beg
                                   : whence == SEEK_CUR ? std::ios::cur
                                                        : std::ios::end;
    stream.clear();
    stream.seekg(offset, from);
    if (!stream) return -1;
    return static_cast<off_t>(stream.tellg());
}

void keep_stream(void*) {} // the stream belongs to the caller

// An open file and a decoder reading it, or the reason there is none.
struct OpenMp3 {
    std::unique_ptr<std::ifstream> file;
    Mp3Handle decoder;
};

std::variant<OpenMp3, Mp3Error> open_mp3(const std::string& path) {
    static std::once_flag library_ready;
    std::call_once(library_ready, [] { mpg123_init(); }); // needed by libmpg123 before 1.27

    OpenMp3 mp3;
    errno = 0;
    mp3.file = std::make_unique<std::ifstream>(utf8_path(path), std::ios::binary);
    if (!mp3.file->is_open()) {
        const int error = errno;
        return Mp3Error{Mp3Error::Kind::Unreadable,
                        error != 0 ? std::strerror(error) : "ouverture impossible"};
    }
    int status = MPG123_OK;
    mp3.decoder.reset(mpg123_new(nullptr, &status));
    if (!mp3.decoder) return Mp3Error{Mp3Error::Kind::Undecodable, mpg123_plain_strerror(status)};
    mpg123_handle* mh = mp3.decoder.get();
    mpg123_param(mh, MPG123_ADD_FLAGS, MPG123_QUIET, 0.0); // failures come back as values
    // Signed 16-bit at whatever rate and channel count the file has.
    mpg123_format_none(mh);
    const long* rates = nullptr;
    size_t rate_count = 0;
    mpg123_rates(&rates, &rate_count);
    for (size_t i = 0; i < rate_count; ++i)
        mpg123_format(mh, rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16);
    if (mpg123_replace_reader_handle(mh, read_stream, seek_stream, keep_stream) != MPG123_OK ||
        mpg123_open_handle(mh, mp3.file.get()) != MPG123_OK)
        return Mp3Error{Mp3Error::Kind::Undecodable, mpg123_strerror(mh)};
    return mp3;
}

Mp3Error undecodable(mpg123_handle* mh) {
    return Mp3Error{Mp3Error::Kind::Undecodable, mpg123_strerror(mh)};
}

} // namespace

std::variant<DecodedSound, Mp3Error> decode_mp3_file(const std::string& path, double max_seconds) {
    auto opened = open_mp3(path);
    if (auto* error = std::get_if<Mp3Error>(&opened)) return std::move(*error);
    mpg123_handle* mh = std::get<OpenMp3>(opened).decoder.get();

    long rate = 0;
    int channels = 0;
    int encoding = 0;
    if (mpg123_getformat(mh, &rate, &channels, &encoding) != MPG123_OK) return undecodable(mh);
    if (rate <= 0 || channels <= 0) return Mp3Error{Mp3Error::Kind::Undecodable, "format inconnu"};

    DecodedSound sound;
    sound.rate = static_cast<int>(rate);
    sound.channels = channels;
    const double bounded = std::isfinite(max_seconds) ? std::clamp(max_seconds, 0.0, 3600.0) : 0.0;
    const std::size_t max_samples =
        static_cast<std::size_t>(std::ceil(bounded * static_cast<double>(rate))) *
        static_cast<std::size_t>(channels);

    std::vector<unsigned char> buffer(mpg123_outblock(mh));
    while (sound.samples.size() < max_samples) {
        size_t done = 0;
        const int status = mpg123_read(mh, buffer.data(), buffer.size(), &done);
        const std::size_t count = done / sizeof(std::int16_t);
        const std::size_t old_size = sound.samples.size();
        sound.samples.resize(old_size + count);
        std::memcpy(sound.samples.data() + old_size, buffer.data(), count * sizeof(std::int16_t));
        if (status == MPG123_DONE) break;
        if (status == MPG123_NEW_FORMAT) {
            // A stream that changes format half-way is cut there: the player has one format.
            if (sound.samples.empty()) continue;
            break;
        }
        if (status != MPG123_OK) {
            if (sound.samples.empty()) return undecodable(mh);
            break; // a damaged tail: keep what decoded
        }
    }
    if (sound.samples.size() > max_samples) sound.samples.resize(max_samples);
    if (sound.samples.empty() && max_samples > 0)
        return Mp3Error{Mp3Error::Kind::Undecodable, "aucune trame audio MPEG"};
    return sound;
}

Mp3Duration mp3_file_duration(const std::string& path) {
    auto opened = open_mp3(path);
    if (auto* error = std::get_if<Mp3Error>(&opened))
        return Mp3Duration{error->kind != Mp3Error::Kind::Unreadable, std::nullopt};
    mpg123_handle* mh = std::get<OpenMp3>(opened).decoder.get();
    long rate = 0;
    int channels = 0;
    int encoding = 0;
    if (mpg123_scan(mh) != MPG123_OK ||
        mpg123_getformat(mh, &rate, &channels, &encoding) != MPG123_OK || rate <= 0)
        return Mp3Duration{true, std::nullopt};
    const off_t frames = mpg123_length(mh);
    if (frames <= 0) return Mp3Duration{true, std::nullopt};
    return Mp3Duration{true, static_cast<double>(frames) / static_cast<double>(rate)};
}

} // namespace kovarel
