#pragma once
// The POSIX port enumeration over given folders, so tests can point it at their own.
#include <filesystem>

#include "platform/serial_port.h"

namespace kovarel {

// USB adapters and real UARTs under `tty_class` (/sys/class/tty), then the links of `by_id`
// (/dev/serial/by-id, absent when no adapter is plugged). An unreadable `tty_class`, or a
// `by_id` that exists but cannot be read, is a failure.
PortListResult list_serial_ports_in(const std::filesystem::path& tty_class,
                                    const std::filesystem::path& by_id);

} // namespace kovarel
