// The network link's audio figures against kovarel-sim --network --tone, played through SDL
// (set SDL_AUDIODRIVER=disk and SDL_DISKAUDIOFILE=/dev/null where there is no sound card: the
// disk driver takes the audio at the device's pace):
//   network_audio_figures loss PCT SECONDS [RATE]   lost and late packets, lost samples a
//                                                   minute, the queue to the sound card p50/p95
//   network_audio_figures cpu SECONDS [RATE]        this process's CPU with the radio's audio
//                                                   played, against the same run without audio
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

#include "../../tests/comm/network/network_sim_process.h"
#include "comm/network/network_audio.h"
#include "comm/network/network_session.h"
#include "platform/audio/sdl_network_sound.h"

using namespace kovarel;
using namespace kovarel::net;
using namespace std::chrono_literals;

namespace {

// User and system time of the whole process, all threads together, so the session's and the sound
// output's work both count. The value runs from the process's start: only the difference of two
// readings means anything.
double cpu_seconds() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// When connected is false nothing was measured and the other fields keep their defaults, so
// callers test it before printing.
struct Run {
    NetworkAudioFigures figures;
    double cpu_percent = 0; // of one core
    bool connected = false;
};

// One session from connect to stop, measured over the given seconds. The connection and the
// opening of the sound device come before the first CPU reading and are not part of the result.
Run run(std::uint16_t port, std::uint32_t rate, int seconds, bool with_audio) {
    Run result;
    const AudioFormat format{AudioCodec::Pcm16, rate};
    // Built in both kinds of run, but handed to the session only with audio, so that the two runs
    // differ in the stream and its playback alone.
    auto audio = std::make_shared<NetworkAudio>(format, format, std::make_shared<TransmitGate>());
    NetworkSessionConfig config;
    config.host = "127.0.0.1";
    config.control_port = port;
    config.user = "beer";
    config.password = SecretText("beerbeer");
    if (with_audio) config.audio = audio;
    auto pipe = start_network_session(std::move(config));
    // Waits up to 10 s. An outcome other than the radio's identity counts as no connection.
    if (!std::holds_alternative<RadioIdentity>(pipe->wait_outcome(10s))) return result;
    result.connected = true;
    std::unique_ptr<NetworkSound> sound;
    if (with_audio) {
        auto opening = open_network_sound(audio, {.capture = false});
        // An output error is only reported: the run goes on, and its figures then have to be read
        // with that message in mind.
        if (opening.output_error)
            std::fprintf(stderr, "output: %s\n", opening.output_error->c_str());
        sound = std::move(opening.sound);
    }
    const auto wall = std::chrono::steady_clock::now();
    const double cpu = cpu_seconds();
    std::this_thread::sleep_for(std::chrono::seconds(seconds));
    const double spent = cpu_seconds() - cpu;
    const double elapsed =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - wall).count();
    // Share of one core: 0.5 s of CPU time over 10 s gives 5 %. Several busy threads can take it
    // above 100.
    result.cpu_percent = 100.0 * spent / elapsed;
    // Read while the sound is still open and the session still runs, so the teardown below does
    // not enter the queue figures.
    result.figures = audio->figures(std::chrono::steady_clock::now());
    // The sound goes first, then the session is asked to stop. The pause leaves the session time
    // to end before the caller starts another run on the same simulator or destroys it.
    sound.reset();
    pipe->request_stop();
    std::this_thread::sleep_for(700ms);
    return result;
}

} // namespace

int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "loss" && argc >= 4) {
        // Kept as text: the simulator receives the percentage exactly as typed, and the report
        // repeats it.
        const std::string pct = argv[2];
        const int seconds = std::stoi(argv[3]);
        const auto rate = static_cast<std::uint32_t>(argc > 4 ? std::stoul(argv[4]) : 16000);
        testing::NetworkSimProcess sim({"--model", "IC-705", "--tone", "1000", "--loss", pct});
        if (!sim.serving()) return 1;
        const auto r = run(sim.control_port(), rate, seconds, true);
        if (!r.connected) return 1;
        const auto& j = r.figures.jitter;
        // Lost bytes become samples by dividing by 2, as a Pcm16 sample has two bytes. With 960
        // bytes lost in 30 s that is 480 samples in half a minute, printed as 960 a minute. Queue
        // times and a measured rate that are absent print as 0.
        const double minutes = seconds / 60.0;
        std::printf("loss %s %% at %u Hz for %d s: played %llu packets, lost %llu, late %llu, "
                    "underruns %llu, dropped %llu bytes; lost samples a minute %.0f; queue to the "
                    "sound card p50 "
                    "%lld ms p95 %lld ms; rate measured %u B/s of %u\n",
                    pct.c_str(), rate, seconds, static_cast<unsigned long long>(j.played_packets),
                    static_cast<unsigned long long>(j.lost_packets),
                    static_cast<unsigned long long>(j.late_packets),
                    static_cast<unsigned long long>(j.underruns),
                    static_cast<unsigned long long>(j.dropped_bytes),
                    static_cast<double>(j.lost_bytes) / 2 / minutes,
                    static_cast<long long>(r.figures.queue_p50.value_or(0ms).count()),
                    static_cast<long long>(r.figures.queue_p95.value_or(0ms).count()),
                    r.figures.measured_rx_rate.value_or(0), r.figures.expected_rx_rate);
        return 0;
    }
    if (mode == "cpu" && argc >= 3) {
        const int seconds = std::stoi(argv[2]);
        const auto rate = static_cast<std::uint32_t>(argc > 3 ? std::stoul(argv[3]) : 48000);
        testing::NetworkSimProcess sim({"--model", "IC-705", "--tone", "1000"});
        if (!sim.serving()) return 1;
        // The run without audio is the baseline. Both use the same simulator process, rate and
        // duration, one after the other, so their difference is the cost of receiving and playing
        // the audio.
        const auto without = run(sim.control_port(), rate, seconds, false);
        const auto with = run(sim.control_port(), rate, seconds, true);
        if (!without.connected || !with.connected) return 1;
        std::printf("cpu at %u Hz over %d s: without audio %.2f %%, with audio played %.2f %% "
                    "(+%.2f points)\n",
                    rate, seconds, without.cpu_percent, with.cpu_percent,
                    with.cpu_percent - without.cpu_percent);
        return 0;
    }
    // Reached for an unknown mode and for a known one with too few arguments. Exit code 2 tells
    // this apart from a failed run, which returns 1.
    std::fprintf(stderr,
                 "usage: network_audio_figures loss PCT SECONDS [RATE] | cpu SECONDS [RATE]\n");
    return 2;
}
