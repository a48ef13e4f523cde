#pragma once
// The "📥 Télécharger" action of the EiBi tab: fetches the A26 schedule over plain HTTP on a
// thread of its own and replaces the `eibi` table, reporting French status texts in order.
#include <chrono>
#include <cstddef>
#include <functional>
#include <string>

#include "database/message_channel.h"

namespace kovarel {

// The EiBi project's server; the schedule path is fixed.
inline constexpr const char* kEibiServer = "http://www.eibispace.de";
inline constexpr const char* kEibiSchedulePath = "/dx/sked-a26.csv";

struct EibiDownloadSource {
    std::string server = kEibiServer; // scheme and host, without a trailing "/"
    // A dead server or a transfer that stops sending ends the download instead of leaving it
    // (and the tab's spinner) waiting forever.
    std::chrono::milliseconds connect_timeout{std::chrono::seconds(30)};
    std::chrono::seconds stall_timeout{60};
    // The schedule is a few megabytes; a body past this cap is refused before it fills memory.
    std::size_t max_body_bytes = std::size_t{64} << 20;
};

// Asks the GUI toolkit for a redraw; callable from any thread.
using RedrawRequest = std::function<void()>;

// Thread body: every status text goes to `status`, followed by a redraw request when the send
// succeeded. Ends by dropping `status`, which closes the channel.
void download_eibi(Sender<std::string> status, const RedrawRequest& redraw,
                   const EibiDownloadSource& source = {});

// Starts a detached download thread and returns the receiving end of its status texts. If no
// thread can be started the channel is already closed.
Receiver<std::string> start_eibi_download(RedrawRequest redraw, EibiDownloadSource source = {});

} // namespace kovarel
