#pragma once
// A plain HTTP(S) GET through libcurl, with the limits a caller needs so that a stalled or
// oversized transfer ends instead of hanging.
#include <chrono>
#include <cstddef>
#include <optional>
#include <string>

namespace kovarel {

struct HttpRequest {
    std::string url;
    // Zero means no limit for each of these.
    std::chrono::milliseconds total_timeout{0};
    std::chrono::milliseconds connect_timeout{0};
    // Abort when no byte arrives for this long.
    std::chrono::seconds stall_timeout{0};
    std::size_t max_bytes = 0;
    // Trust anchors for HTTPS; empty uses the system's.
    std::string ca_file;
    bool verify_certificate = true;
};

struct HttpResponse {
    long status = 0;
    std::string body;
};

// Where a failed transfer stopped.
enum class HttpFailureStage {
    BeforeResponse, // no connection, refused, time-out before any header
    WhileReadingBody,
};

struct HttpFailure {
    HttpFailureStage stage = HttpFailureStage::BeforeResponse;
    bool timed_out = false;
    std::string description; // libcurl's text
    bool too_large = false;  // the body would have passed `max_bytes`
};

struct HttpResult {
    std::optional<HttpResponse> response; // any status, 4xx and 5xx included
    std::optional<HttpFailure> failure;
};

// Blocks until the transfer ends. Safe to call from any thread.
HttpResult http_get(const HttpRequest& request);

} // namespace kovarel
