/*
 * Sorts each report into one of three paths. Meter readings are compared in a table indexed by
 * meter, setting reads in a list searched by same_kind and then compared by same_value, and other
 * events return false without being stored. Asking changes the memory, so a new setting passed
 * twice gives false, then true.
 */
#include "comm/report_repeats.h"

#include <algorithm>
#include <type_traits>

namespace kovarel {

namespace {

// A type added here also needs a branch in same_value, or its reports fall to the final else and
// never count as repeats.
template <class E>
constexpr bool is_setting_read =
    std::is_same_v<E, ev::Frequency> || std::is_same_v<E, ev::Mode> || std::is_same_v<E, ev::Vfo> ||
    std::is_same_v<E, ev::Split> || std::is_same_v<E, ev::Control> ||
    std::is_same_v<E, ev::ScopeSpan> || std::is_same_v<E, ev::UnselectedFrequency> ||
    std::is_same_v<E, ev::UnselectedMode> || std::is_same_v<E, ev::Transmit>;

// Two readings of the same kind: the same control for control levels, else the same report.
bool same_kind(const LinkEvent& a, const LinkEvent& b) {
    if (a.index() != b.index()) return false;
    if (const auto* control = std::get_if<ev::Control>(&a))
        return control->control == std::get<ev::Control>(b).control;
    return true;
}

// Both events must already hold the same alternative, as same_kind ensures; otherwise std::get
// throws. Control compares only the value because same_kind has matched the control.
bool same_value(const LinkEvent& a, const LinkEvent& b) {
    return std::visit(
        [&](const auto& x) -> bool {
            using E = std::decay_t<decltype(x)>;
            const E& y = std::get<E>(b);
            if constexpr (std::is_same_v<E, ev::Frequency> ||
                          std::is_same_v<E, ev::UnselectedFrequency>)
                return x.hz == y.hz;
            else if constexpr (std::is_same_v<E, ev::Mode> || std::is_same_v<E, ev::UnselectedMode>)
                return x.filter == y.filter && x.mode == y.mode && x.data == y.data;
            else if constexpr (std::is_same_v<E, ev::Vfo>)
                return x.vfo_b == y.vfo_b;
            else if constexpr (std::is_same_v<E, ev::Split> || std::is_same_v<E, ev::Transmit>)
                return x.on == y.on;
            else if constexpr (std::is_same_v<E, ev::Control>)
                return x.value == y.value;
            else if constexpr (std::is_same_v<E, ev::ScopeSpan>)
                return x.span_hz == y.span_hz;
            else
                return false;
        },
        a);
}

} // namespace

bool ReportRepeats::repeats(const LinkEvent& report) {
    if (const auto* meter = std::get_if<ev::Meter>(&report)) {
        auto& last = meters_[meter->meter];
        // An empty optional equals no value, so a meter's first reading is not a repeat, even when
        // it is 0.
        const bool repeat = last == meter->value;
        last = meter->value;
        return repeat;
    }
    const bool setting = std::visit(
        [](const auto& e) { return is_setting_read<std::decay_t<decltype(e)>>; }, report);
    if (!setting) return false;
    const auto last = std::find_if(settings_.begin(), settings_.end(),
                                   [&](const LinkEvent& kept) { return same_kind(kept, report); });
    if (last == settings_.end()) {
        // Appending only when no entry matches keeps one entry per kind, so find_if has a single
        // candidate.
        settings_.push_back(report);
        return false;
    }
    // Compared before the overwrite, which would make every report equal: 7074000 Hz, then 7075000
    // gives false, and 7075000 again gives true.
    const bool repeat = same_value(*last, report);
    *last = report;
    return repeat;
}

} // namespace kovarel
