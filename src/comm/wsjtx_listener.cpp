/*
 * A background thread drains a UDP socket, decodes each datagram and queues the logged contacts,
 * while the GUI thread empties the queue through `take_contacts`. `start` is the way in: it opens
 * the socket first and builds the listener only on success. The two threads share the queue and
 * three atomics, among them a flag that folds many arrivals into one wake.
 */
#include "comm/wsjtx_listener.h"

#include <chrono>

namespace kovarel {

namespace {

// How long one wait for datagrams lasts: the longest a stop waits for the thread.
constexpr std::chrono::milliseconds stop_check_period{100};
// Larger than any UDP payload: no datagram is cut.
constexpr std::size_t datagram_buffer_size = 65'536;

} // namespace

std::optional<std::array<std::uint8_t, 4>> multicast_group_address(const std::string& text) {
    std::array<std::uint8_t, 4> address{};
    std::size_t part = 0;
    int value = -1;
    for (char c : text + '.') {
        if (c >= '0' && c <= '9') {
            value = (value < 0 ? 0 : value * 10) + (c - '0');
            if (value > 255) return std::nullopt;
        } else if (c == '.' && value >= 0 && part < 4) {
            address[part++] = static_cast<std::uint8_t>(value);
            value = -1;
        } else {
            return std::nullopt;
        }
    }
    if (part != 4 || address[0] < 224 || address[0] > 239) return std::nullopt;
    return address;
}

WsjtxListenerStart WsjtxListener::start(const WsjtxListenSettings& settings,
                                        std::function<void()> wake) {
    UdpOpenResult opened;
    if (settings.group.empty()) {
        opened = open_udp_socket({loopback_address, settings.port});
    } else {
        const auto group = multicast_group_address(settings.group);
        if (!group)
            return {nullptr, "Groupe multicast invalide : " + settings.group +
                                 " (attendu : 224.0.0.0 à 239.255.255.255)"};
        opened = open_udp_group_listener(*group, settings.port);
    }
    if (!opened.socket) {
        if (opened.address_in_use && settings.group.empty())
            return {nullptr, "Port UDP " + std::to_string(settings.port) +
                                 " déjà utilisé : choisissez un groupe multicast …"};
        return {nullptr, "Écoute WSJT-X impossible : " + opened.error};
    }
    return {std::unique_ptr<WsjtxListener>(
                new WsjtxListener(std::move(opened.socket), std::move(wake))),
            {}};
}

WsjtxListener::WsjtxListener(std::unique_ptr<UdpSocket> socket, std::function<void()> wake)
    : socket_(std::move(socket)), port_(socket_->local_port()), wake_(std::move(wake)) {
    thread_ = std::thread([this] { run(); });
}

WsjtxListener::~WsjtxListener() {
    // Set before the join, or the thread would never end. `wake` must not wait on the thread
    // running this, for the same reason.
    stopping_ = true;
    thread_.join();
}

std::vector<WsjtxContact> WsjtxListener::take_contacts() {
    // Cleared before the queue is emptied: a contact arriving in between wakes the GUI again, at
    // worst for nothing. The other way round, it could sit there with no wake.
    gui_told_ = false;
    return contacts_.take_all();
}

void WsjtxListener::tell_gui() {
    if (!gui_told_.exchange(true) && wake_) wake_();
}

void WsjtxListener::run() {
    std::vector<std::uint8_t> buffer(datagram_buffer_size);
    UdpSocket* const sockets[] = {socket_.get()};
    while (!stopping_) {
        wait_for_datagrams(sockets, stop_check_period);
        while (!stopping_) {
            const std::optional<Datagram> datagram = socket_->receive(buffer);
            if (!datagram) break;
            // The buffer is reused, so bytes past `size` may belong to an earlier datagram.
            WsjtxDatagram decoded = decode_wsjtx_datagram(std::span(buffer.data(), datagram->size));
            if (std::holds_alternative<WsjtxRefusal>(decoded)) {
                ++refused_;
                tell_gui();
                continue;
            }
            if (auto* qso = std::get_if<WsjtxLoggedQso>(&decoded))
                contacts_.put(std::move(*qso));
            else if (auto* adif = std::get_if<WsjtxLoggedAdif>(&decoded))
                contacts_.put(std::move(*adif));
            else
                continue; // heartbeats, status, decodes: nothing to log
            tell_gui();
        }
    }
}

} // namespace kovarel
