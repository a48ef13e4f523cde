#pragma once
// The thread that listens for WSJT-X's datagrams: on 127.0.0.1 (or a multicast group joined on
// the loopback interface), it decodes each datagram and keeps the logged contacts for the GUI
// in a bounded queue; what does not parse is dropped and counted, and a flood costs neither
// memory nor the GUI's time. Stopped and joined on release.
#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <variant>
#include <vector>

#include "comm/wsjtx_datagram.h"
#include "platform/udp_socket.h"
#include "support/bounded_queue.h"

namespace kovarel {

inline constexpr std::uint16_t wsjtx_default_port = 2237;
// Contacts waiting for the GUI beyond this are dropped: a GUI frame takes them all.
inline constexpr std::size_t wsjtx_queue_limit = 256;

struct WsjtxListenSettings {
    std::uint16_t port = wsjtx_default_port; // 0: the system's pick (tests)
    // A multicast address ("224.0.0.1"), or empty for unicast on 127.0.0.1.
    std::string group;
    bool operator==(const WsjtxListenSettings&) const = default;
};

// A contact as it came: the dialog's fields, or its ADIF record.
using WsjtxContact = std::variant<WsjtxLoggedQso, WsjtxLoggedAdif>;

class WsjtxListener;

struct WsjtxListenerStart {
    std::unique_ptr<WsjtxListener> listener; // null on failure
    std::string error;                       // why, in French, for the log's status
};

// The group's four bytes when `text` is a dotted IPv4 multicast address (224.0.0.0/4).
std::optional<std::array<std::uint8_t, 4>> multicast_group_address(const std::string& text);

class WsjtxListener {
  public:
    // Binds and starts the thread; `wake` is called from it when a contact or a refused
    // datagram is waiting and the GUI has not been told since its last `take_contacts`.
    static WsjtxListenerStart start(const WsjtxListenSettings& settings,
                                    std::function<void()> wake);
    ~WsjtxListener();
    WsjtxListener(const WsjtxListener&) = delete;
    WsjtxListener& operator=(const WsjtxListener&) = delete;

    std::vector<WsjtxContact> take_contacts();
    std::uint64_t refused_count() const { return refused_.load(); }
    std::uint64_t dropped_count() const { return contacts_.dropped(); }
    std::uint16_t port() const { return port_; }

  private:
    WsjtxListener(std::unique_ptr<UdpSocket> socket, std::function<void()> wake);
    void run();
    void tell_gui();

    std::unique_ptr<UdpSocket> socket_;
    std::uint16_t port_;
    std::function<void()> wake_;
    BoundedQueue<WsjtxContact> contacts_{wsjtx_queue_limit};
    std::atomic<std::uint64_t> refused_{0};
    std::atomic<bool> gui_told_{false};
    std::atomic<bool> stopping_{false};
    std::thread thread_;
};

} // namespace kovarel
