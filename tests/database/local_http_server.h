#pragma once
// A one-thread HTTP server on 127.0.0.1 that answers every request with canned bytes, or
// misbehaves in the ways a real server can (stalls, drops the connection).
#include <atomic>
#include <cstddef>
#include <mutex>
#include <string>
#include <thread>

namespace kovarel::testing {

class LocalHttpServer {
  public:
    enum class Behaviour {
        Respond,            // send the whole response
        StallBeforeHeaders, // accept, then send nothing
        StallInBody,        // send the first half of the response, then nothing
        CloseInBody,        // send the first half of the response, then close
        EndlessBody,        // send the response, then its body again and again until the
                            // client closes (or endless_body_limit bytes, so a test ends)
    };
    static constexpr std::size_t endless_body_limit = std::size_t{96} << 20;

    LocalHttpServer(std::string response, Behaviour behaviour = Behaviour::Respond);
    ~LocalHttpServer();
    LocalHttpServer(const LocalHttpServer&) = delete;
    LocalHttpServer& operator=(const LocalHttpServer&) = delete;

    // "http://127.0.0.1:<port>"
    std::string url() const;
    // First line of the last request, such as "GET /dx/sked-a26.csv HTTP/1.1".
    std::string last_request_line() const;

    static std::string response(int status, const std::string& reason, const std::string& body);
    // Headers without a length: the body ends when the connection closes.
    static std::string response_without_length(const std::string& body);
    // An address on which nothing listens.
    static std::string refusing_url();

  private:
    void serve();

    std::string response_;
    Behaviour behaviour_;
    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> stopping_{false};
    mutable std::mutex mutex_;
    std::string last_request_line_;
    std::thread thread_;
};

} // namespace kovarel::testing
