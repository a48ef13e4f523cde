#pragma once
// The "📥 Télécharger" action of the EiBi tab: fetches the A26 schedule over plain HTTP on a
// thread of its own and replaces the `eibi` table, reporting French status texts in order.
#include <chrono>
#include <cstddef>
#include <functional>
#include <string>

#include "support/message_queue.h"

namespace kovarel {

// The EiBi project's server; the schedule path is fixed.
inline constexpr const char* eibi_server = "http://www.eibispace.de";
inline constexpr const char* eibi_schedule_path = "/dx/sked-a26.csv";

struct EibiDownloadSource {
    std::string server = eibi_server; // scheme and host, without a trailing "/"
    // A dead server or a transfer that stops sending ends the download instead of leaving it
    // (and the tab's spinner) waiting forever.
    std::chrono::milliseconds connect_timeout{std::chrono::seconds(30)};
    std::chrono::seconds stall_timeout{60};
    // The schedule is a few megabytes; a body past this cap is refused before it fills memory.
    std::size_t max_body_bytes = std::size_t{64} << 20;
};

// Asks the GUI toolkit for a redraw; callable from any thread.
using RedrawRequest = std::function<void()>;

// The two ends of a download's status texts.
using EibiStatusSender = MessageQueue<std::string>::Sender;
using EibiStatusReceiver = MessageQueue<std::string>::Receiver;

// Thread body: every status text goes to `status`, followed by a redraw request when the send
// succeeded. Ends by dropping `status`, after which the receiver reads the queue as
// disconnected once it has taken the last text.
void download_eibi(EibiStatusSender status, const RedrawRequest& redraw,
                   const EibiDownloadSource& source = {});

// Starts a detached download thread and returns the receiving end of its status texts. If no
// thread can be started the queue is already disconnected.
EibiStatusReceiver start_eibi_download(RedrawRequest redraw, EibiDownloadSource source = {});

} // namespace kovarel
