#pragma once
// Outcome of a write or file operation: success, or the error text the window shows.
#include <optional>
#include <string>
#include <utility>

namespace kovarel {

struct OperationResult {
    std::optional<std::string> error; // absent on success

    bool ok() const { return !error.has_value(); }

    static OperationResult success() { return {}; }
    static OperationResult failure(std::string text) { return {std::move(text)}; }
};

} // namespace kovarel
