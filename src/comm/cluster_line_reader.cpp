#include "comm/cluster_line_reader.h"

namespace kovarel {
namespace {
constexpr std::uint8_t iac = 255;
constexpr std::uint8_t sb = 250;
constexpr std::uint8_t se = 240;
constexpr std::uint8_t will = 251; // WILL, WONT, DO, DONT (251..254) carry one option byte
} // namespace

ClusterLineReader::Result ClusterLineReader::feed(std::span<const std::uint8_t> bytes) {
    Result result;
    for (const std::uint8_t byte : bytes) {
        switch (telnet_) {
        case Telnet::Command:
            if (byte == iac) {
                partial_.push_back(static_cast<char>(iac)); // an escaped 255 is text
                telnet_ = Telnet::Text;
            } else if (byte == sb) {
                telnet_ = Telnet::Sub;
            } else if (byte >= will && byte < iac) {
                telnet_ = Telnet::Option;
            } else {
                telnet_ = Telnet::Text;
            }
            continue;
        case Telnet::Option:
            telnet_ = Telnet::Text;
            continue;
        case Telnet::Sub:
            if (byte == iac) telnet_ = Telnet::SubCommand;
            continue;
        case Telnet::SubCommand:
            telnet_ = byte == se ? Telnet::Text : Telnet::Sub;
            continue;
        case Telnet::Text:
            break;
        }
        if (byte == iac) {
            telnet_ = Telnet::Command;
        } else if (byte == '\n') {
            if (!partial_.empty() && partial_.back() == '\r') partial_.pop_back();
            result.lines.push_back(std::move(partial_));
            partial_.clear();
        } else if (byte != 0) {
            partial_.push_back(static_cast<char>(byte));
        }
        // The CR of a CR LF pair is still held here, hence the one byte of slack.
        if (partial_.size() > limit_ + 1 ||
            (partial_.size() == limit_ + 1 && partial_.back() != '\r')) {
            result.too_long = true;
            partial_.clear();
            return result;
        }
    }
    return result;
}

} // namespace kovarel
