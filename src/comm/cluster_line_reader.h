#pragma once
// Cuts what a cluster sends into lines. Clusters speak telnet: option negotiations (IAC ...)
// are taken out of the text, line ends may be CR LF or LF. The partial line is kept between
// reads, since the login prompt comes without a line end.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace kovarel {

class ClusterLineReader {
  public:
    struct Result {
        std::vector<std::string> lines; // complete lines, line ends left out
        bool too_long = false;          // a line passed the limit: the rest is not to be trusted
    };

    explicit ClusterLineReader(std::size_t line_limit) : limit_(line_limit) {}

    Result feed(std::span<const std::uint8_t> bytes);
    // The text received since the last line end (a prompt waiting for an answer).
    const std::string& partial() const { return partial_; }
    // Forgets the partial line: a prompt once answered, so that what follows it on the same
    // line is read on its own.
    void drop_partial() { partial_.clear(); }

  private:
    enum class Telnet : std::uint8_t { Text, Command, Option, Sub, SubCommand };
    std::size_t limit_;
    std::string partial_;
    Telnet telnet_ = Telnet::Text;
};

} // namespace kovarel
