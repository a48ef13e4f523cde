// The POSIX port enumeration on folders made by the test: a good enumeration, even of no port,
// is told apart from one that could not read the system's list.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "platform/serial_port_list_posix.h"

namespace kovarel {
namespace {

namespace fs = std::filesystem;

class PortList : public testing::Test {
  protected:
    PortList() {
        fs::remove_all(root);
        fs::create_directories(tty_class);
    }
    ~PortList() override { fs::remove_all(root); }

    // A tty class entry, with a device behind it or not.
    void add_tty(const std::string& name, bool device) {
        fs::create_directory(tty_class / name);
        if (device) fs::create_directory(tty_class / name / "device");
    }

    fs::path root = fs::temp_directory_path() / ("kovarel_ports_" + std::to_string(::getpid()));
    fs::path tty_class = root / "class_tty";
    fs::path by_id = root / "by-id";
};

TEST_F(PortList, UsbAdaptersWithADeviceAndTheByIdLinks) {
    add_tty("ttyUSB1", true);
    add_tty("ttyACM0", true);
    add_tty("ttyUSB7", false); // a name without a device behind it
    add_tty("tty3", true);     // a virtual console
    fs::create_directory(by_id);
    std::ofstream(by_id / "usb-Silicon_Labs_CP2102-if00-port0");
    const PortListResult found = list_serial_ports_in(tty_class, by_id);
    EXPECT_FALSE(found.error.has_value());
    EXPECT_EQ(found.ports,
              (std::vector<std::string>{"/dev/ttyACM0", "/dev/ttyUSB1",
                                        (by_id / "usb-Silicon_Labs_CP2102-if00-port0").string()}))
        << "sorted by name";
}

TEST_F(PortList, NoPortIsAGoodEnumeration) {
    const PortListResult found = list_serial_ports_in(tty_class, by_id);
    EXPECT_FALSE(found.error.has_value()) << "a missing by-id folder means no adapter plugged";
    EXPECT_TRUE(found.ports.empty());
}

TEST_F(PortList, AnUnreadableTtyClassIsAFailure) {
    add_tty("ttyUSB0", true);
    const PortListResult found = list_serial_ports_in(root / "missing", by_id);
    ASSERT_TRUE(found.error.has_value());
    EXPECT_EQ(*found.error, "No such file or directory");
    EXPECT_TRUE(found.ports.empty());
}

TEST_F(PortList, AByIdPathThatIsNoFolderIsAFailure) {
    add_tty("ttyUSB0", true);
    std::ofstream(by_id.string()); // a plain file where the folder should be
    const PortListResult found = list_serial_ports_in(tty_class, by_id);
    ASSERT_TRUE(found.error.has_value());
    EXPECT_EQ(*found.error, "Not a directory");
}

} // namespace
} // namespace kovarel
