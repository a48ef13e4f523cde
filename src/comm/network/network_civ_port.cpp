/*
 * Maps the pipe's answer to the worker's result type: a text becomes a ReadError, a count passes
 * unchanged.
 */
#include "comm/network/network_civ_port.h"

namespace kovarel::net {

ReadResult NetworkCivPort::read(std::span<std::uint8_t> buffer, std::chrono::milliseconds timeout) {
    auto result = pipe_->read(buffer, timeout);
    if (auto* text = std::get_if<std::string>(&result)) return ReadError{std::move(*text)};
    return std::get<std::size_t>(result);
}

} // namespace kovarel::net
