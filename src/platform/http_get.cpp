#include "platform/http_get.h"

#include <curl/curl.h>

#include <memory>
#include <mutex>

namespace kovarel {

namespace {

// curl_global_init is not thread-safe on every libcurl build: run it once.
void initialise_curl_once() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct Transfer {
    std::string body;
    std::size_t max_bytes = 0;
    bool too_large = false;
};

std::size_t append_body(char* data, std::size_t size, std::size_t count, void* user) {
    auto* transfer = static_cast<Transfer*>(user);
    const std::size_t bytes = size * count;
    if (transfer->max_bytes != 0 && transfer->body.size() + bytes > transfer->max_bytes) {
        transfer->too_large = true;
        return 0; // makes libcurl stop with a write error
    }
    transfer->body.append(data, bytes);
    return bytes;
}

struct CurlCleanup {
    void operator()(CURL* curl) const { curl_easy_cleanup(curl); }
};

} // namespace

HttpResult http_get(const HttpRequest& request) {
    initialise_curl_once();
    std::unique_ptr<CURL, CurlCleanup> curl(curl_easy_init());
    if (!curl) return {std::nullopt, HttpFailure{{}, false, "libcurl could not start a transfer"}};

    Transfer transfer;
    transfer.max_bytes = request.max_bytes;
    char error_text[CURL_ERROR_SIZE] = {};
    CURL* c = curl.get();
    curl_easy_setopt(c, CURLOPT_URL, request.url.c_str());
    curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(c, CURLOPT_MAXREDIRS, 5L);
    // A redirect may only lead to another web address: never to ftp://, smb:// or any other
    // protocol the library happens to be built with.
#if LIBCURL_VERSION_NUM >= 0x075500
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
#else
    curl_easy_setopt(c, CURLOPT_PROTOCOLS, static_cast<long>(CURLPROTO_HTTP | CURLPROTO_HTTPS));
    curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS,
                     static_cast<long>(CURLPROTO_HTTP | CURLPROTO_HTTPS));
#endif
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L); // worker threads must not get SIGALRM
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, error_text);
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, append_body);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &transfer);
    curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, static_cast<long>(request.total_timeout.count()));
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS,
                     static_cast<long>(request.connect_timeout.count()));
    if (request.stall_timeout.count() > 0) {
        curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
        curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME,
                         static_cast<long>(request.stall_timeout.count()));
    }
    if (request.max_bytes != 0)
        curl_easy_setopt(c, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(request.max_bytes));
    if (!request.ca_file.empty()) curl_easy_setopt(c, CURLOPT_CAINFO, request.ca_file.c_str());
    const long verify = request.verify_certificate ? 1L : 0L;
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, verify);
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, request.verify_certificate ? 2L : 0L);

    const CURLcode code = curl_easy_perform(c);
    long status = 0;
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &status);
    if (code == CURLE_OK) return {HttpResponse{status, std::move(transfer.body)}, std::nullopt};

    HttpFailure failure;
    failure.stage =
        status != 0 ? HttpFailureStage::WhileReadingBody : HttpFailureStage::BeforeResponse;
    failure.timed_out = code == CURLE_OPERATION_TIMEDOUT;
    failure.too_large = transfer.too_large || code == CURLE_FILESIZE_EXCEEDED;
    if (failure.too_large) {
        failure.description =
            "response larger than " + std::to_string(request.max_bytes) + " bytes";
    } else {
        failure.description = error_text[0] != '\0' ? error_text : curl_easy_strerror(code);
    }
    return {std::nullopt, std::move(failure)};
}

} // namespace kovarel
