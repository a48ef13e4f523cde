#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

#include "main/update_check.h"
#include "main/update_listing.h"

using namespace kovarel;

namespace {

constexpr ProgramVersion installed{16, 0, 10};

std::optional<std::string> offered(std::string_view page) {
    const auto offer = newest_installer(page, installed);
    if (!offer) return std::nullopt;
    return offer->installer_name;
}

} // namespace

TEST(UpdateListing, OffersOnlyAStrictlyNewerWellFormedInstaller) {
    struct Case {
        const char* page;
        std::optional<std::string> installer;
    };
    const std::vector<Case> cases{
        {"<a href=\"setup_kovarel_v16.0.10.exe\">setup_kovarel_v16.0.10.exe</a>", std::nullopt},
        {"setup_kovarel_v16.0.9.exe setup_kovarel_v16.0.11.exe", "setup_kovarel_v16.0.11.exe"},
        {"setup_kovarel_v16.0.100.exe", "setup_kovarel_v16.0.100.exe"},
        {"setup_kovarel_v9.99.99.exe", std::nullopt},
        {"setup_kovarel_v17.00.0.exe", "setup_kovarel_v17.0.0.exe"},
        {"setup_kovarel_v+16.+1.0.exe", "setup_kovarel_v16.1.0.exe"},
        {"setup_kovarel_v16.1.exe setup_kovarel_v16.1.0-beta.exe", std::nullopt},
        {"setup_kovarel_v16.1.0.1.exe setup_kovarel_v16..1.exe setup_kovarel_v16.1a.0.exe",
         std::nullopt},
        {"setup_kovarel_v16.1. 0.exe setup_kovarel_v-16.1.0.exe setup_kovarel_v++16.1.0.exe",
         std::nullopt},
        {"setup_kovarel_v16.4294967296.0.exe setup_kovarel_v16.0.12.exe",
         "setup_kovarel_v16.0.12.exe"},
        {"setup_kovarel_v16.4294967295.0.exe", "setup_kovarel_v16.4294967295.0.exe"},
        // A bad candidate spanning to a later ".exe" does not hide the prefix inside it.
        {"setup_kovarel_vX setup_kovarel_v16.2.0.exe", "setup_kovarel_v16.2.0.exe"},
        {"setup_kovarel_v18.0.0.exe then setup_kovarel_v17.0.0.exe", "setup_kovarel_v18.0.0.exe"},
        {"setup_kovarel_v16.0.11", std::nullopt},
        {"SETUP_KOVAREL_V17.0.0.exe", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(offered(c.page), c.installer) << c.page;
}

// A page of 300 000 unfinished installer names before one good one: each prefix's search for
// its ".exe" used to run to the page's end, hours of scanning; it stays a short look now.
TEST(UpdateListing, APageFullOfUnfinishedNamesIsScannedOnce) {
    std::string page;
    for (int i = 0; i < 300000; ++i)
        page += "setup_kovarel_v1.2.";
    page += "setup_kovarel_v16.0.11.exe";
    EXPECT_EQ(offered(page), "setup_kovarel_v16.0.11.exe");
    page.resize(page.size() - 4);
    EXPECT_EQ(offered(page), std::nullopt);
}

TEST(UpdateListing, PromptTextNamesTheVersion) {
    EXPECT_EQ(update_prompt_text("16.0.11"),
              "Une version plus récente (16.0.11) de l'application est disponible sur le serveur."
              "\n\nVoulez-vous ouvrir votre navigateur pour la télécharger ?");
}

// The real check against a local HTTPS server whose certificate a test authority signed.
class UpdateCheckOverHttps : public ::testing::Test {
  protected:
    static inline std::filesystem::path dir;

    static void SetUpTestSuite() {
        dir = std::filesystem::temp_directory_path() /
              ("kovarel-update-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        const std::string d = dir.string();
        const std::string script =
            "cd " + d +
            " && "
            "openssl req -x509 -newkey rsa:2048 -nodes -keyout ca.key -out ca.pem -days 2 "
            "-subj /CN=kovarel-test-ca 2>/dev/null && "
            "openssl req -newkey rsa:2048 -nodes -keyout server.key -out server.csr "
            "-subj /CN=localhost 2>/dev/null && "
            "printf 'subjectAltName=DNS:localhost,IP:127.0.0.1\\n' > san.ext && "
            "openssl x509 -req -in server.csr -CA ca.pem -CAkey ca.key -CAcreateserial "
            "-out server.pem -days 2 -extfile san.ext 2>/dev/null && "
            "openssl req -x509 -newkey rsa:2048 -nodes -keyout other.key -out other.pem -days 2 "
            "-subj /CN=localhost 2>/dev/null";
        ASSERT_EQ(std::system(script.c_str()), 0);
    }
    static void TearDownTestSuite() { std::filesystem::remove_all(dir); }

    struct Server {
        pid_t pid = -1;
        int port = 0;
        ~Server() {
            if (pid > 0) {
                ::kill(pid, SIGTERM);
                ::waitpid(pid, nullptr, 0);
            }
        }
    };

    std::unique_ptr<Server> serve(const std::string& body, const std::string& mode,
                                  const std::string& cert = "server") {
        const auto body_file = dir / ("body-" + mode + ".html");
        std::ofstream(body_file) << body;
        auto server = std::make_unique<Server>();
        std::vector<std::string> args{"python3",
                                      KOVAREL_TEST_SOURCE_DIR "/https_listing_server.py",
                                      (dir / (cert + ".pem")).string(),
                                      (dir / (cert + ".key")).string(),
                                      body_file.string(),
                                      mode};
        std::vector<char*> argv;
        for (auto& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        int out[2];
        if (::pipe(out) != 0) return server;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        ::posix_spawnp(&server->pid, "python3", &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        ::close(out[1]);
        FILE* from_server = ::fdopen(out[0], "r");
        char line[32] = {};
        if (from_server && std::fgets(line, sizeof line, from_server))
            server->port = std::atoi(line);
        if (from_server) std::fclose(from_server);
        return server;
    }

    struct Outcome {
        UpdateDecision decision;
        std::vector<std::string> asked;
        std::vector<std::string> opened;
        double seconds;
    };

    Outcome check(int port, bool answer_yes) {
        Outcome out{};
        UpdateCheckSettings settings;
        settings.listing_address =
            "https://localhost:" + std::to_string(port) + "/download/Files/Icom%207300/";
        settings.ca_file = (dir / "ca.pem").string();
        settings.ask = [&](const std::string& caption, const std::string& text) {
            out.asked.push_back(caption + "|" + text);
            return answer_yes;
        };
        settings.open = [&](const std::string& address) {
            out.opened.push_back(address);
            return true;
        };
        const auto start = std::chrono::steady_clock::now();
        out.decision = run_update_check(installed, settings);
        out.seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        return out;
    }
};

TEST_F(UpdateCheckOverHttps, NewerInstallerIsOfferedAndYesOpensItsAddress) {
    auto server = serve("<a href=\"setup_kovarel_v16.0.9.exe\">setup_kovarel_v16.0.9.exe</a>"
                        "<a href=\"setup_kovarel_v16.0.11.exe\">setup_kovarel_v16.0.11.exe</a>",
                        "respond");
    ASSERT_GT(server->port, 0);
    const auto yes = check(server->port, true);
    EXPECT_EQ(yes.decision, UpdateDecision::ExitForUpdate);
    ASSERT_EQ(yes.asked.size(), 1u) << "the same installer listed twice gives one prompt";
    EXPECT_EQ(yes.asked[0], std::string(update_caption) + "|" + update_prompt_text("16.0.11"));
    ASSERT_EQ(yes.opened.size(), 1u);
    EXPECT_EQ(yes.opened[0], "https://localhost:" + std::to_string(server->port) +
                                 "/download/Files/Icom%207300/setup_kovarel_v16.0.11.exe");

    const auto no = check(server->port, false);
    EXPECT_EQ(no.decision, UpdateDecision::Continue);
    EXPECT_TRUE(no.opened.empty());
}

TEST_F(UpdateCheckOverHttps, FailuresAreSilentAndStartUpContinues) {
    struct Case {
        const char* name;
        const char* mode;
        const char* cert;
    };
    for (const auto& c :
         std::initializer_list<Case>{{"error status", "404", "server"},
                                     {"certificate from an unknown authority", "respond", "other"},
                                     {"server that never answers", "stall", "server"}}) {
        auto server = serve("setup_kovarel_v99.0.0.exe", c.mode, c.cert);
        ASSERT_GT(server->port, 0) << c.name;
        const auto outcome = check(server->port, true);
        EXPECT_EQ(outcome.decision, UpdateDecision::Continue) << c.name;
        EXPECT_TRUE(outcome.asked.empty()) << c.name;
        EXPECT_LT(outcome.seconds, 10.0)
            << c.name << ": the 3 s limit ends the wait, not the server";
    }
    // Nothing listening at all.
    const auto refused = check(1, true);
    EXPECT_EQ(refused.decision, UpdateDecision::Continue);
    EXPECT_TRUE(refused.asked.empty());
}

TEST(UpdateCheck, BuildWithoutADownloadHostSkipsTheCheck) {
    EXPECT_EQ(check_for_update(installed), UpdateDecision::Continue);
}
