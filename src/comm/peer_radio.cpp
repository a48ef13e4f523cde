#include "comm/peer_radio.h"

namespace kovarel {

PeerRadio::PeerRadio(const RadioModel& model, CommandSender commands)
    : model_(model), commands_(std::move(commands)) {}

void PeerRadio::apply(const LinkEvent& event) {
    if (const auto* f = std::get_if<ev::Frequency>(&event)) {
        frequency_hz = f->hz;
    } else if (const auto* m = std::get_if<ev::Mode>(&event)) {
        mode = m->mode;
        filter = m->filter;
        data = m->data;
    } else if (const auto* t = std::get_if<ev::Transmit>(&event)) {
        transmitting = t->on;
    } else if (const auto* v = std::get_if<ev::Vfo>(&event)) {
        vfo_b = v->vfo_b;
    } else if (const auto* s = std::get_if<ev::Split>(&event)) {
        split = s->on;
    }
}

bool PeerRadio::submit(std::initializer_list<LinkCommand> batch) {
    const auto* ptt = batch.size() == 1 ? std::get_if<cmd::SetPtt>(batch.begin()) : nullptr;
    const bool release = ptt && !ptt->transmit;
    if (!release && commands_.pending() + batch.size() > peer_backlog_limit) return false;
    for (const auto& command : batch)
        commands_.send(command);
    return true;
}

} // namespace kovarel
