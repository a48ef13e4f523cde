#include "radio_sim/pty_endpoint.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

namespace kovarel {

PtyOpenResult open_raw_pty() {
    PtyOpenResult result;
    int master = -1;
    int slave = -1;
    char name[256] = {};
    if (openpty(&master, &slave, name, nullptr, nullptr) != 0) {
        result.error = std::strerror(errno);
        return result;
    }
    termios tio{};
    if (tcgetattr(slave, &tio) == 0) {
        cfmakeraw(&tio);
        tcsetattr(slave, TCSANOW, &tio);
    }
    const int flags = fcntl(master, F_GETFL);
    fcntl(master, F_SETFL, flags | O_NONBLOCK);
    fcntl(master, F_SETFD, FD_CLOEXEC);
    fcntl(slave, F_SETFD, FD_CLOEXEC);
    result.pty = PtyEndpoint{master, slave, name};
    return result;
}

void close_pty(PtyEndpoint& pty) {
    if (pty.master >= 0) close(pty.master);
    if (pty.slave >= 0) close(pty.slave);
    pty = PtyEndpoint{};
}

std::string point_symlink(const std::string& link, const std::string& target) {
    const std::string temporary = link + ".new-" + std::to_string(getpid());
    unlink(temporary.c_str());
    if (symlink(target.c_str(), temporary.c_str()) != 0) return std::strerror(errno);
    if (std::rename(temporary.c_str(), link.c_str()) != 0) {
        const std::string error = std::strerror(errno);
        unlink(temporary.c_str());
        return error;
    }
    return {};
}

} // namespace kovarel
