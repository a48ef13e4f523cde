/*
 * Runs the EiBi schedule download against a web server on the loopback address and checks what it
 * leaves behind: the status texts it sends, the redraws it asks for and the rows in the `eibi`
 * table. The fixture seeds two old rows, so a failed download must leave them unchanged and a
 * successful one must replace them. Its helper runs the download on the test's own thread, while
 * the last two fixture tests start it in the background and poll until it ends. Tests without the
 * fixture cover line parsing, line splitting and the redirect rule of the HTTP client.
 */
#include "database/eibi_download.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <thread>

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "database/eibi_schedule_parser.h"
#include "database/station_database.h"
#include "platform/http_get.h"
#include "local_http_server.h"
#include "raw_sqlite.h"
#include "scratch_directory.h"

namespace kovarel {
namespace {

using testing::LocalHttpServer;
using testing::RawSqlite;
using testing::ScratchDirectory;
using Rows = std::vector<std::string>;
using Texts = std::vector<std::string>;

// The first text is sent even when the connection is refused, the second only once the whole body
// has arrived. A network failure therefore shows the first alone, a database failure both.
const std::string downloading_text = "Téléchargement de la base EiBi (A26)...";
const std::string importing_text = "Importation dans SQLite (Transaction)...";

TEST(EibiLine, ParsesSevenTrimmedFieldsAndSkipsTheRest) {
    struct Case {
        const char* line;
        std::optional<EibiScheduleLine> expected;
    };
    // The first field is in kHz and comes out in Hz, so 9420.5 becomes 9420500. A negative
    // frequency becomes 0 and keeps its line, while a field that is not a number drops it. The
    // first seven fields must be present but may be empty: "3985;;;;;;" parses, a line with six
    // fields does not.
    const Case cases[] = {
        {"6070;0000-2400;1234567;D;Channel 292;G;Eu;extra;;",
         EibiScheduleLine{6070000, "0000-2400", "Channel 292", "G", "Eu"}},
        {" 9420.5 ; 1200-1300 ;;GRC;  ERT Voice of Greece \t;Gr;Eu",
         EibiScheduleLine{9420500, "1200-1300", "ERT Voice of Greece", "Gr", "Eu"}},
        {"-5;0000-0100;;;Neg;E;Af", EibiScheduleLine{0, "0000-0100", "Neg", "E", "Af"}},
        {"3985;;;;;;", EibiScheduleLine{3985000, "", "", "", ""}},
        {"kHz;Time(UTC);Days;ITU;Station;Lng;Target;Remarks;P;Start;Stop", std::nullopt},
        {"kHzz;a;b;c;d;e;f", std::nullopt},
        {"6070;0000-2400;;D;Channel 292;G", std::nullopt},
        {"abc;0000-2400;;D;Channel 292;G;Eu", std::nullopt},
        {"", std::nullopt},
        {" \t ", std::nullopt},
        {"\"6070\";a;b;c;d;e;f", std::nullopt}, // no quoting in the schedule
    };
    for (const auto& c : cases) {
        const auto parsed = parse_eibi_line(c.line);
        ASSERT_EQ(parsed.has_value(), c.expected.has_value()) << c.line;
        // The assertion above has matched both sides, so here both are empty and there are no
        // fields to compare.
        if (!parsed) continue;
        EXPECT_EQ(parsed->frequency, c.expected->frequency) << c.line;
        EXPECT_EQ(parsed->time, c.expected->time) << c.line;
        EXPECT_EQ(parsed->station, c.expected->station) << c.line;
        EXPECT_EQ(parsed->language, c.expected->language) << c.line;
        EXPECT_EQ(parsed->target, c.expected->target) << c.line;
    }
}

TEST(EibiLine, LinesEndAtLfWithAnOptionalCr) {
    std::vector<std::string> lines;
    // A CR is dropped only when an LF follows it. The final "c\r" has no LF, so it still arrives
    // as a line but keeps its CR, and the blank line arrives as an empty string.
    for_each_schedule_line("a\r\nb\n\nc\r",
                           [&](std::string_view line) { lines.emplace_back(line); });
    EXPECT_EQ(lines, (std::vector<std::string>{"a", "b", "", "c\r"}));
}

class EibiDownloadTest : public ::testing::Test {
  protected:
    // The tables have to exist before the seed rows go in. The two rows stand for an earlier
    // import, and `old_rows` holds the same data in the form `eibi_rows` returns, so the two must
    // be changed together.
    void SetUp() override {
        StationDatabase{}.init_and_load_memories();
        ASSERT_EQ(raw.exec("INSERT INTO eibi (frequency, station, time, language, target) VALUES "
                           "(1000, 'Old one', '0000-2400', 'E', 'Eu'), "
                           "(2000, 'Old two', '0000-2400', 'E', 'Eu')"),
                  "");
    }

    // Runs the download on this thread and returns its status texts.
    Texts download_from(const std::string& server,
                        std::chrono::seconds stall = std::chrono::seconds(60)) {
        auto [sender, receiver] = MessageQueue<std::string>::create();
        // Reset for each run, so that a test calling this several times sees the redraws of the
        // latest download alone.
        redraws = 0;
        EibiDownloadSource source;
        source.server = server;
        source.stall_timeout = stall;
        // The sender is moved into the call and is gone when it returns. The texts wait in the
        // queue until then, so they can be read afterwards without a second thread.
        download_eibi(
            std::move(sender), [this] { ++redraws; }, source);
        Texts texts;
        std::string text;
        ReceiveStatus status;
        // Stops at the first status that is not an item. Ending on Disconnected proves that the
        // sender was released; Empty would mean that something still holds it.
        while ((status = receiver.try_receive(text)) == ReceiveStatus::Item)
            texts.push_back(text);
        EXPECT_EQ(status, ReceiveStatus::Disconnected);
        return texts;
    }

    Rows eibi_rows() {
        // Sorting by id makes the order of the result fixed, so tests can compare whole lists
        // instead of searching for rows.
        return raw.rows("SELECT frequency, station, time, language, target FROM eibi ORDER BY id");
    }

    // Declared before `raw` so that it is constructed first and destroyed last: the connection is
    // gone before the directory is.
    ScratchDirectory scratch;
    RawSqlite raw;
    int redraws = 0;
    const Rows old_rows = {"1000|Old one|0000-2400|E|Eu", "2000|Old two|0000-2400|E|Eu"};
};

TEST_F(EibiDownloadTest, ReplacesTheScheduleAndReportsTheAttemptedCount) {
    // Five lines parse: 6070, 9420.5, -5, 1e30 and 7100. The header, the six-field line, the "abc"
    // line and the blank line are skipped. The last line has no line end and must still count.
    const std::string body = "kHz;Time(UTC);Days;ITU;Station;Lng;Target;Remarks;P;Start;Stop\r\n"
                             "6070;0000-2400;;D; Channel 292 ;G;Eu;;1;;\r\n"
                             "9420.5;1200-1300;;GRC;R\xE9gion;Gr;Eu;;1;;\n"
                             "3985;0800-0900;;G;Six fields;E\n"
                             "abc;0800-0900;;G;Not a number;E;Eu\n"
                             "\n"
                             "-5;0000-0100;;;Negative;E;Af\n"
                             "1e30;0000-0100;;;Unstorable;E;Af\n"
                             "7100;0600-0700;;G;Last line;E;Af";
    LocalHttpServer server(LocalHttpServer::response(200, "OK", body));
    const Texts texts = download_from(server.url());
    EXPECT_EQ(texts,
              (Texts{downloading_text, importing_text, "Succès ! 5 stations enregistrées."}));
    // One redraw request for each of the three texts.
    EXPECT_EQ(redraws, 3);
    EXPECT_EQ(server.last_request_line(), "GET /dx/sked-a26.csv HTTP/1.1");
    // Four rows for a reported count of five: the 1e30 line is counted as an attempt but its
    // frequency cannot be stored. The lone byte E9 is not valid UTF-8 and is stored as the
    // replacement character EF BF BD.
    EXPECT_EQ(eibi_rows(), (Rows{"6070000|Channel 292|0000-2400|G|Eu",
                                 "9420500|R\xEF\xBF\xBDgion|1200-1300|Gr|Eu",
                                 "0|Negative|0000-0100|E|Af", "7100000|Last line|0600-0700|E|Af"}));
}

TEST_F(EibiDownloadTest, SuccessTextCarriesTheCountWithoutGrouping) {
    std::string body = "kHz;Time(UTC);Days;ITU;Station;Lng;Target\n";
    for (int i = 0; i < 9876; ++i)
        body += std::to_string(5900 + i % 20000) + ";0000-2400;;;Station " + std::to_string(i) +
                ";E;Eu\n";
    LocalHttpServer server(LocalHttpServer::response(200, "OK", body));
    const Texts texts = download_from(server.url());
    ASSERT_FALSE(texts.empty());
    // Four digits are the shortest count that a thousands separator would change, so this fails if
    // the number is ever formatted with one.
    EXPECT_EQ(texts.back(), "Succès ! 9876 stations enregistrées.");
    EXPECT_EQ(raw.rows("SELECT COUNT(*) FROM eibi"), Rows{"9876"});
}

TEST_F(EibiDownloadTest, NetworkFailuresKeepTheOldSchedule) {
    // Long enough that half of the response lies well inside the body. The headers take 84 bytes,
    // so half of 4084 is 2042 bytes: all headers and 1958 bytes of body.
    const std::string body(4000, 'x');
    struct Case {
        const char* what;
        std::string response;
        LocalHttpServer::Behaviour behaviour;
        std::string expected_prefix;
    };
    const Case cases[] = {
        {"404", LocalHttpServer::response(404, "Not Found", "no"),
         LocalHttpServer::Behaviour::Respond,
         "Erreur réseau : HTTP status 404 for http://127.0.0.1:"},
        {"503", LocalHttpServer::response(503, "Busy", ""), LocalHttpServer::Behaviour::Respond,
         "Erreur réseau : HTTP status 503"},
        {"silent server", "", LocalHttpServer::Behaviour::StallBeforeHeaders, "Erreur réseau : "},
        {"stall in body", LocalHttpServer::response(200, "OK", body),
         LocalHttpServer::Behaviour::StallInBody, "Erreur réseau : "},
        {"closed in body", LocalHttpServer::response(200, "OK", body),
         LocalHttpServer::Behaviour::CloseInBody, "Erreur lors de la lecture des données réseau."},
    };
    for (const auto& c : cases) {
        LocalHttpServer server(c.response, c.behaviour);
        // One second instead of the helper's default of sixty, because the two stalling cases end
        // only when this timeout runs out.
        const Texts texts = download_from(server.url(), std::chrono::seconds(1));
        // Exactly two texts, the opening one and the error, show that the import step was not
        // announced.
        ASSERT_EQ(texts.size(), 2u) << c.what;
        EXPECT_EQ(texts[0], downloading_text);
        EXPECT_TRUE(texts[1].starts_with(c.expected_prefix)) << c.what << ": " << texts[1];
        EXPECT_EQ(eibi_rows(), old_rows) << c.what;
    }

    const Texts refused = download_from(LocalHttpServer::refusing_url());
    ASSERT_EQ(refused.size(), 2u);
    EXPECT_TRUE(refused[1].starts_with("Erreur réseau : ")) << refused[1];
    // The prefix alone would not tell the user anything, so some description must follow it.
    EXPECT_GT(refused[1].size(), std::string("Erreur réseau : ").size());
    EXPECT_EQ(eibi_rows(), old_rows);
}

TEST_F(EibiDownloadTest, ScheduleLargerThanTheCapIsANetworkErrorAndKeepsTheOldOne) {
    // The cap is 64 * 1024 * 1024 = 67108864 bytes, and the number is part of the text shown to
    // the user.
    const std::string too_large = "Erreur réseau : response larger than 67108864 bytes";
    std::string filler;
    // Whole 12-byte lines are added until the size reaches 65536, which gives 65544 bytes. The
    // endless case repeats this block, so it passes the cap after about a thousand sends.
    while (filler.size() < 65536)
        filler += "filler;line\n";
    struct Case {
        const char* what;
        std::string response;
        LocalHttpServer::Behaviour behaviour;
    };
    // The first case sends only the 65544 filler bytes, so the size error has to come from the
    // announced length. The second announces nothing, so the client has to count what it receives.
    const Case cases[] = {
        {"announced length one byte over",
         "HTTP/1.1 200 OK\r\nContent-Length: 67108865\r\nConnection: close\r\n\r\n" + filler,
         LocalHttpServer::Behaviour::Respond},
        {"body without a length that never ends", LocalHttpServer::response_without_length(filler),
         LocalHttpServer::Behaviour::EndlessBody},
    };
    for (const auto& c : cases) {
        LocalHttpServer server(c.response, c.behaviour);
        EXPECT_EQ(download_from(server.url()), (Texts{downloading_text, too_large})) << c.what;
        EXPECT_EQ(eibi_rows(), old_rows) << c.what;
    }
}

TEST_F(EibiDownloadTest, DatabaseFailuresHaveTheirOwnTexts) {
    LocalHttpServer server(LocalHttpServer::response(200, "OK", "6070;0000-2400;;D;New;G;Eu\n"));

    RawSqlite other;
    // Takes the write lock on a second connection and holds it during the download, so the import
    // cannot start its own write transaction.
    ASSERT_EQ(other.exec("BEGIN IMMEDIATE"), "");
    EXPECT_EQ(download_from(server.url()),
              (Texts{downloading_text, importing_text, "Erreur : memories.db verrouillé."}));
    // The lock must be released before the table is dropped below, as that is a write too.
    ASSERT_EQ(other.exec("ROLLBACK"), "");
    EXPECT_EQ(eibi_rows(), old_rows);

    // Without the table the import fails for a reason other than a lock, which must give the
    // general transaction text.
    ASSERT_EQ(raw.exec("DROP TABLE eibi"), "");
    EXPECT_EQ(download_from(server.url()),
              (Texts{downloading_text, importing_text, "Erreur de transaction SQLite."}));
}

TEST_F(EibiDownloadTest, StartedDownloadRunsDetachedAndClosesItsQueue) {
    LocalHttpServer server(LocalHttpServer::response(200, "OK", "6070;0000-2400;;D;New;G;Eu\n"));
    // Atomic because the callback increments it on the download's thread while the test reads it
    // here.
    std::atomic<int> thread_redraws{0};
    EibiDownloadSource source;
    source.server = server.url();
    auto receiver = start_eibi_download([&] { ++thread_redraws; }, source);

    Texts texts;
    std::string text;
    ReceiveStatus status = ReceiveStatus::Empty;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // `try_receive` does not wait, so the loop sleeps briefly when the queue is empty. The
    // deadline turns a download that never closes its queue into a failed assertion instead of a
    // hung test.
    while (status != ReceiveStatus::Disconnected && std::chrono::steady_clock::now() < deadline) {
        status = receiver.try_receive(text);
        if (status == ReceiveStatus::Item)
            texts.push_back(text);
        else if (status == ReceiveStatus::Empty)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ASSERT_EQ(status, ReceiveStatus::Disconnected);
    EXPECT_EQ(texts,
              (Texts{downloading_text, importing_text, "Succès ! 1 stations enregistrées."}));
    EXPECT_EQ(thread_redraws.load(), 3);
    EXPECT_EQ(eibi_rows(), Rows{"6070000|New|0000-2400|G|Eu"});
}

TEST_F(EibiDownloadTest, DroppedReceiverDoesNotStopTheImport) {
    LocalHttpServer server(LocalHttpServer::response(200, "OK", "6070;0000-2400;;D;New;G;Eu\n"));
    EibiDownloadSource source;
    source.server = server.url();
    // The download's thread holds its redraw request until it ends: the token goes with it.
    auto token = std::make_shared<int>(0);
    const std::weak_ptr<int> thread_running = token;
    {
        // The receiver is destroyed at the end of this block, so later sends by the download have
        // nobody to reach.
        auto dropped = start_eibi_download([token] {}, source);
    }
    // Gives up the test's own reference. From here only copies of the callback keep the token
    // alive; without this line `thread_running` could not expire.
    token.reset();

    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // With the receiver gone no status can report the end, so the table itself is polled for the
    // new row.
    while (eibi_rows() != Rows{"6070000|New|0000-2400|G|Eu"} &&
           std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(eibi_rows(), Rows{"6070000|New|0000-2400|G|Eu"});
    // The thread finishes its last (failing) send before the directory goes away.
    const auto thread_deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!thread_running.expired() && std::chrono::steady_clock::now() < thread_deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    EXPECT_TRUE(thread_running.expired()) << "the download's thread never ended";
}

// A listening socket nobody accepts on: a client that connects stays in its backlog, where a
// poll of the listener sees it.
class SilentListener {
  public:
    SilentListener() {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // Port 0 lets the system choose a free port; `getsockname` below reads back which one it
        // was.
        address.sin_port = 0;
        socklen_t size = sizeof(address);
        if (::bind(fd_, reinterpret_cast<sockaddr*>(&address), size) != 0 ||
            ::listen(fd_, 4) != 0 ||
            ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
            ADD_FAILURE() << "cannot listen on 127.0.0.1";
        }
        port_ = ntohs(address.sin_port);
    }
    ~SilentListener() { ::close(fd_); }
    int port() const { return port_; }
    bool was_called() const {
        // A timeout of 0 makes this a look at the present state, so it has to be called after the
        // request under test has finished.
        pollfd entry{fd_, POLLIN, 0};
        return ::poll(&entry, 1, 0) == 1;
    }

  private:
    int fd_ = -1;
    int port_ = 0;
};

// A web server's redirect may only lead to another web address: one to ftp:// (or any other
// protocol libcurl was built with) fails without a connection there.
TEST(HttpGet, RedirectsFollowOnlyHttpAndHttps) {
    SilentListener ftp;
    LocalHttpServer server("HTTP/1.1 302 Found\r\nLocation: ftp://127.0.0.1:" +
                           std::to_string(ftp.port()) +
                           "/sked-a26.csv\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
    HttpRequest request;
    request.url = server.url() + "/dx/sked-a26.csv";
    // Bounds the test if the redirect is followed after all: the listener never answers, so such a
    // request would run into this limit.
    request.total_timeout = std::chrono::seconds(3);
    const HttpResult result = http_get(request);
    EXPECT_FALSE(result.response.has_value());
    ASSERT_TRUE(result.failure.has_value());
    // Tells a refused redirect from one that was followed and then hung until the time limit.
    EXPECT_FALSE(result.failure->timed_out) << result.failure->description;
    EXPECT_FALSE(ftp.was_called());
}

} // namespace
} // namespace kovarel
