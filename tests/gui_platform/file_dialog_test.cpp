// The Linux file dialog runs zenity: its printed path is the answer; a cancel, a failure or no
// zenity at all is no answer. A stand-in zenity on PATH plays the operator.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "platform/file_dialog.h"

namespace kovarel {
namespace {

namespace fs = std::filesystem;

class ZenityDialog : public ::testing::Test {
  protected:
    ZenityDialog() {
        folder = fs::temp_directory_path() / ("kovarel_zenity_" + std::to_string(::getpid()));
        fs::create_directories(folder);
        saved_path = std::getenv("PATH") ? std::getenv("PATH") : "";
        ::setenv("PATH", folder.c_str(), 1);
    }
    ~ZenityDialog() override {
        ::setenv("PATH", saved_path.c_str(), 1);
        fs::remove_all(folder);
    }
    // A zenity that records its arguments, then runs `body`.
    void fake_zenity(const std::string& body) {
        const fs::path script = folder / "zenity";
        std::ofstream(script) << "#!/bin/sh\nprintf '%s\\n' \"$@\" > '"
                              << (folder / "args").string() << "'\n"
                              << body << "\n";
        fs::permissions(script, fs::perms::owner_all);
    }

    fs::path folder;
    std::string saved_path;
};

TEST_F(ZenityDialog, ChosenPathIsTheAnswer) {
    fake_zenity("echo '/home/f4abc/Appels/cq dx été.mp3'; exit 0");
    EXPECT_EQ(choose_file_to_open("Audio MP3", "mp3"),
              std::optional<std::string>("/home/f4abc/Appels/cq dx été.mp3"));
    std::ifstream args(folder / "args");
    std::string all((std::istreambuf_iterator<char>(args)), {});
    EXPECT_EQ(all, "--file-selection\n--file-filter=Audio MP3 | *.mp3\n");
}

TEST_F(ZenityDialog, CancelIsNoAnswer) {
    fake_zenity("exit 1");
    EXPECT_EQ(choose_file_to_open("Audio MP3", "mp3"), std::nullopt);
}

TEST_F(ZenityDialog, MissingZenityCountsAsCancel) {
    EXPECT_EQ(choose_file_to_open("Audio MP3", "mp3"), std::nullopt);
}

} // namespace
} // namespace kovarel
