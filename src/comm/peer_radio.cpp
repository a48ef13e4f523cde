#include "comm/peer_radio.h"

#include <algorithm>
#include <deque>

namespace kovarel {

PeerRadio::PeerRadio(const RadioModel& model, CommandSender commands)
    : model_(model), commands_(std::move(commands)) {}

void PeerRadio::apply(const LinkEvent& event) {
    radio_heard = !std::holds_alternative<ev::LinkError>(event);
    if (const auto* f = std::get_if<ev::Frequency>(&event)) {
        frequency_hz = f->hz;
    } else if (const auto* m = std::get_if<ev::Mode>(&event)) {
        mode = m->mode;
        filter = m->filter;
        data = m->data;
    } else if (const auto* t = std::get_if<ev::Transmit>(&event)) {
        transmitting = t->on;
    } else if (const auto* v = std::get_if<ev::Vfo>(&event)) {
        // The VFO now shown is its copy when one is known; otherwise the last report stands
        // until the radio's next one.
        if (v->vfo_b != vfo_b) {
            const VfoCopy was_selected = selected();
            if (unselected_known) {
                frequency_hz = unselected.frequency_hz;
                mode = unselected.mode;
                filter = unselected.filter;
                data = unselected.data;
            }
            unselected = was_selected;
            unselected_known = true;
        }
        vfo_b = v->vfo_b;
    } else if (const auto* uf = std::get_if<ev::UnselectedFrequency>(&event)) {
        unselected.frequency_hz = uf->hz;
        unselected_known = true;
    } else if (const auto* um = std::get_if<ev::UnselectedMode>(&event)) {
        unselected.mode = um->mode;
        unselected.filter = um->filter;
        unselected.data = um->data;
        unselected_known = true;
    } else if (const auto* s = std::get_if<ev::Split>(&event)) {
        split = s->on;
    }
}

namespace {

// Sets whose last value is all that matters: a newer one makes a waiting one pointless.
bool replaceable(const LinkCommand& command) {
    return std::holds_alternative<cmd::SetFrequency>(command) ||
           std::holds_alternative<cmd::SetMode>(command) ||
           std::holds_alternative<cmd::SetDataMode>(command) ||
           std::holds_alternative<cmd::SetUnselectedFrequency>(command) ||
           std::holds_alternative<cmd::SetUnselectedMode>(command);
}

// Puts `batch` in place of a waiting run of commands of the same kinds in the same order,
// looking back only over other replaceable sets: a VFO switch, a split change or a keying
// after the run would change what the newer values mean.
bool replace_waiting(std::deque<LinkCommand>& waiting, std::initializer_list<LinkCommand> batch) {
    if (batch.size() == 0 || !std::all_of(batch.begin(), batch.end(), replaceable)) return false;
    std::size_t start = waiting.size();
    while (start > 0 && replaceable(waiting[start - 1]))
        --start;
    for (std::size_t at = start; at + batch.size() <= waiting.size(); ++at) {
        const bool same_kinds = std::equal(
            batch.begin(), batch.end(), waiting.begin() + at,
            [](const LinkCommand& a, const LinkCommand& b) { return a.index() == b.index(); });
        if (!same_kinds) continue;
        std::copy(batch.begin(), batch.end(), waiting.begin() + at);
        return true;
    }
    return false;
}

} // namespace

bool PeerRadio::submit(std::initializer_list<LinkCommand> batch) {
    const auto* ptt = batch.size() == 1 ? std::get_if<cmd::SetPtt>(batch.begin()) : nullptr;
    const bool release = ptt && !ptt->transmit;
    return commands_.edit_waiting([&](std::deque<LinkCommand>& waiting) {
        if (release) {
            // Releasing is idempotent: the newer release takes the place of a waiting one,
            // after any waiting keying, so the last word stays the release.
            std::erase_if(waiting, [](const LinkCommand& c) {
                const auto* waiting_ptt = std::get_if<cmd::SetPtt>(&c);
                return waiting_ptt && !waiting_ptt->transmit;
            });
            waiting.insert(waiting.end(), batch.begin(), batch.end());
            return true;
        }
        if (replace_waiting(waiting, batch)) return true;
        if (waiting.size() + batch.size() > peer_backlog_limit) return false;
        waiting.insert(waiting.end(), batch.begin(), batch.end());
        return true;
    });
}

} // namespace kovarel
