/*
 * Writes both VFOs in index order, then the selection and split flags, with fixed labels and
 * single spaces so that the line splits into the same fields each time.
 */
#include "radio_sim/state_text.h"

namespace kovarel {

std::string describe_tuning(const RadioState& state) {
    static constexpr char digits[] = "0123456789ABCDEF";
    std::string text = "state";
    for (std::size_t i = 0; i < state.vfo.size(); ++i) {
        const SimulatedVfo& vfo = state.vfo[i];
        text += i == 0 ? " A " : " B ";
        text += std::to_string(vfo.frequency_hz);
        text += ' ';
        // High half first, leading zero kept: 0x01 gives "01".
        text += digits[vfo.mode >> 4];
        text += digits[vfo.mode & 0x0F];
        text += ' ' + std::to_string(vfo.filter) + ' ' + (vfo.data_mode ? '1' : '0');
    }
    text += state.vfo_b_active ? " selected B" : " selected A";
    text += state.split ? " split 1" : " split 0";
    return text;
}

} // namespace kovarel
