#include <gtest/gtest.h>

#include <set>

#include "gui/app/first_run_layout.h"
#include "gui/app/settings_text.h"
#include "gui/shell/settings_model.h"
#include "support/decimal_numbers.h"

namespace kovarel {
namespace {

std::string value_of(const std::vector<SettingPair>& pairs, const std::string& key) {
    for (const auto& [k, v] : pairs)
        if (k == key) return v;
    ADD_FAILURE() << "no pair for " << key;
    return {};
}

TEST(SettingsModel, FirstRunTakesEveryDefault) {
    const StoredSettings s = read_settings({}, "/dev/ttyUSB0");
    EXPECT_EQ(s.link.model().short_name, "IC-7300");
    EXPECT_EQ(s.link.baud_rate, 115200u);
    EXPECT_EQ(s.link.port_name, "/dev/ttyUSB0");
    EXPECT_EQ(s.desktop.theme, Theme::Dark);
    const VfoState expected{14'074'000, OperatingMode::Usb, 1, false};
    EXPECT_EQ(s.radio.vfo_a, expected);
    EXPECT_EQ(s.radio.vfo_b, expected);
    EXPECT_EQ(s.radio.current(), expected);
    for (const WindowEntry& entry : window_catalogue()) {
        const bool main_set =
            entry.id == WindowId::Vfo || entry.id == WindowId::Mid || entry.id == WindowId::Right;
        EXPECT_EQ(s.desktop.window(entry.id).shown, main_set) << entry.name;
        EXPECT_EQ(s.desktop.window(entry.id).size, first_run_geometry(entry.id).size) << entry.name;
        EXPECT_EQ(s.desktop.window(entry.id).position, first_run_geometry(entry.id).position)
            << entry.name;
    }
    EXPECT_EQ(s.keyer.slots[0].label, "Slot Mémoire #1");
    EXPECT_EQ(s.keyer.chosen_device, "Sélection automatique");
}

// One key's text, and what reading the table gives for the field it feeds.
struct ReadCase {
    const char* name;
    SettingsMap table;
    std::function<std::string(const StoredSettings&)> field;
    std::string expected;
};

void PrintTo(const ReadCase& c, std::ostream* out) {
    *out << c.name;
}

class SettingsReadRule : public testing::TestWithParam<ReadCase> {};

TEST_P(SettingsReadRule, ReadsAsExpected) {
    const ReadCase& c = GetParam();
    EXPECT_EQ(c.field(read_settings(c.table, "COM3")), c.expected);
}

std::string baud(const StoredSettings& s) {
    return std::to_string(s.link.baud_rate);
}
std::string af(const StoredSettings& s) {
    return std::to_string(s.radio.controls[Control::AfGain]);
}
std::string vfo_b_summary(const StoredSettings& s) {
    const VfoState& v = s.radio.vfo_b;
    return std::to_string(v.frequency_hz) + " " + std::string(mode_name(v.mode)) + " " +
           std::to_string(v.filter) + " " + (v.data_mode ? "D" : "-");
}
std::string current_summary(const StoredSettings& s) {
    return std::to_string(s.radio.frequency_hz) + " " + std::string(mode_name(s.radio.mode)) +
           (s.radio.vfo_b_active ? " B" : " A");
}

std::string waterfall_size(const StoredSettings& s) {
    return std::to_string(s.waterfall.line_width) + "x" + std::to_string(s.waterfall.depth);
}
std::string waterfall_look(const StoredSettings& s) {
    return write_setting_f32(s.waterfall.noise_threshold) + " " +
           write_setting_f32(s.waterfall.contrast);
}
std::string vfo_geometry(const StoredSettings& s) {
    const FloatingWindowState& w = s.desktop.window(WindowId::Vfo);
    return write_setting_f32(w.position.x) + "," + write_setting_f32(w.position.y) + " " +
           write_setting_f32(w.size.x) + "x" + write_setting_f32(w.size.y);
}
std::string step(const StoredSettings& s) {
    return std::to_string(s.radio.step_hz);
}
std::string filters(const StoredSettings& s) {
    return std::to_string(s.radio.filter) + " " + std::to_string(s.radio.vfo_a.filter) + " " +
           std::to_string(s.radio.vfo_b.filter);
}
std::string preamp_and_agc(const StoredSettings& s) {
    return std::to_string(s.radio.controls[Control::Preamp]) + " " +
           std::to_string(s.radio.controls[Control::Agc]);
}
std::string slot_times(const StoredSettings& s) {
    return write_setting_f32(s.keyer.slots[4].duration_s) + " " +
           write_setting_f32(s.keyer.slots[4].interval_s);
}

// Values that later code divides by, indexes with or sizes buffers and windows from: out of
// their range they take the default (positions and sizes are clamped to the screen's range).
INSTANTIATE_TEST_SUITE_P(
    Ranges, SettingsReadRule,
    testing::Values(
        ReadCase{"ScopeSpanOfTheTable",
                 {{"scope_span", "1000000"}},
                 [](const StoredSettings& s) { return std::to_string(s.radio.scope_span_hz); },
                 "1000000"},
        ReadCase{"ScopeSpanOutsideTheTable",
                 {{"scope_span", "30000"}},
                 [](const StoredSettings& s) { return std::to_string(s.radio.scope_span_hz); },
                 "50000"},
        ReadCase{"WaterfallThresholdAndContrastAtTheirBounds",
                 {{"scope_waterfall_offset", "150"}, {"scope_waterfall_gain", "0.5"}},
                 waterfall_look,
                 "150 0.5"},
        ReadCase{"WaterfallThresholdAndContrastAbove",
                 {{"scope_waterfall_offset", "150.5"}, {"scope_waterfall_gain", "5.01"}},
                 waterfall_look,
                 "25 1"},
        ReadCase{"WaterfallThresholdAndContrastBelow",
                 {{"scope_waterfall_offset", "-1"}, {"scope_waterfall_gain", "0"}},
                 waterfall_look,
                 "25 1"},
        ReadCase{"WaterfallLargestSize",
                 {{"scope_waterfall_width", "4096"}, {"scope_waterfall_height", "1000"}},
                 waterfall_size,
                 "4096x1000"},
        ReadCase{"WaterfallSmallestSize",
                 {{"scope_waterfall_width", "1"}, {"scope_waterfall_height", "1"}},
                 waterfall_size,
                 "1x1"},
        ReadCase{"WaterfallJustTooLarge",
                 {{"scope_waterfall_width", "4097"}, {"scope_waterfall_height", "1001"}},
                 waterfall_size,
                 "475x100"},
        ReadCase{"WaterfallZero",
                 {{"scope_waterfall_width", "0"}, {"scope_waterfall_height", "0"}},
                 waterfall_size,
                 "475x100"},
        ReadCase{"WaterfallLargestU64",
                 {{"scope_waterfall_width", "18446744073709551615"},
                  {"scope_waterfall_height", "18446744073709551615"}},
                 waterfall_size,
                 "475x100"},
        ReadCase{"WindowFarAway",
                 {{"vfo_window_x", "1e30"},
                  {"vfo_window_y", "-1e30"},
                  {"vfo_window_width", "3e38"},
                  {"vfo_window_height", "-5"}},
                 vfo_geometry,
                 "32000,-32000 32000x0"},
        ReadCase{"WindowAtTheScreenLimits",
                 {{"vfo_window_x", "-32000"},
                  {"vfo_window_y", "32000"},
                  {"vfo_window_width", "32000"},
                  {"vfo_window_height", "0"}},
                 vfo_geometry,
                 "-32000,32000 32000x0"},
        ReadCase{"StepZero", {{"vfo_step", "0"}}, step, "10"},
        ReadCase{"StepOne", {{"vfo_step", "1"}}, step, "1"},
        ReadCase{"StepOneGigahertz", {{"vfo_step", "1000000000"}}, step, "1000000000"},
        ReadCase{"StepAboveOneGigahertz", {{"vfo_step", "1000000001"}}, step, "10"},
        ReadCase{"FiltersInRange",
                 {{"filter01", "3"}, {"filter_a", "2"}, {"filter_b", "1"}},
                 filters,
                 "2 2 1"},
        ReadCase{"FilterZeroAndFour",
                 {{"filter01", "3"}, {"filter_a", "0"}, {"filter_b", "4"}},
                 filters,
                 "3 3 3"},
        ReadCase{"OldFilterOutOfRange", {{"filter01", "9"}}, filters, "1 1 1"},
        ReadCase{"PreampAndAgcInRange", {{"preamp", "2"}, {"agc", "3"}}, preamp_and_agc, "2 3"},
        ReadCase{"PreampAndAgcLowest", {{"preamp", "0"}, {"agc", "1"}}, preamp_and_agc, "0 1"},
        ReadCase{"PreampThreeAgcZero", {{"preamp", "3"}, {"agc", "0"}}, preamp_and_agc, "0 2"},
        ReadCase{"AgcFour", {{"agc", "4"}}, preamp_and_agc, "0 2"},
        ReadCase{"SlotTimesAtTheirLimits",
                 {{"keyer_duration_4", "60"}, {"keyer_interval_4", "120"}},
                 slot_times,
                 "60 120"},
        ReadCase{"SlotTimesAtOneSecond",
                 {{"keyer_duration_4", "1"}, {"keyer_interval_4", "1"}},
                 slot_times,
                 "1 1"},
        ReadCase{"SlotTimesTooLong",
                 {{"keyer_duration_4", "60.5"}, {"keyer_interval_4", "1e30"}},
                 slot_times,
                 "5 10"},
        ReadCase{"SlotTimesTooShort",
                 {{"keyer_duration_4", "0.5"}, {"keyer_interval_4", "-3"}},
                 slot_times,
                 "5 10"}),
    [](const testing::TestParamInfo<ReadCase>& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(
    Table, SettingsReadRule,
    testing::Values(
        ReadCase{"Ic7100WithoutBaud", {{"selected_radio", "IC-7100"}}, baud, "19200"},
        ReadCase{"Ic7100WithInvalidBaud",
                 {{"selected_radio", "IC-7100"}, {"baud_rate", "fast"}},
                 baud,
                 "115200"},
        ReadCase{"PlusSign", {{"baud_rate", "+9600"}}, baud, "9600"},
        ReadCase{"MinusSign", {{"baud_rate", "-9600"}}, baud, "115200"},
        ReadCase{"LeadingSpace", {{"baud_rate", " 9600"}}, baud, "115200"},
        ReadCase{"TrailingSpace", {{"baud_rate", "9600 "}}, baud, "115200"},
        ReadCase{"LoneSign", {{"baud_rate", "+"}}, baud, "115200"},
        ReadCase{"EmptyText", {{"baud_rate", ""}}, baud, "115200"},
        ReadCase{"U32Overflow", {{"baud_rate", "4294967296"}}, baud, "115200"},
        ReadCase{"U8OutOfRange", {{"af_gain", "300"}}, af, "60"},
        ReadCase{"U8InRange", {{"af_gain", "255"}}, af, "255"},
        ReadCase{"BoolTrueWord", {{"is_data_mode_b", "true"}}, vfo_b_summary, "14074000 USB 1 -"},
        ReadCase{"BoolOne", {{"is_data_mode_b", "1"}}, vfo_b_summary, "14074000 USB 1 D"},
        ReadCase{
            "OldFourKeyTable",
            {{"frequency", "7074000"}, {"mode", "LSB"}, {"filter01", "2"}, {"is_data_mode", "1"}},
            vfo_b_summary,
            "7074000 LSB 2 D"},
        ReadCase{"InvalidModeIsUsb",
                 {{"mode", "LSB"}, {"mode_b", "lsb"}},
                 vfo_b_summary,
                 "14074000 USB 1 -"},
        ReadCase{"ActiveVfoTwoSelectsB",
                 {{"active_vfo", "2"}, {"frequency_b", "3600000"}, {"mode_b", "AM"}},
                 current_summary,
                 "3600000 AM B"},
        ReadCase{"UnknownModelFallsBack",
                 {{"selected_radio", "IC-9999"}},
                 [](const StoredSettings& s) { return std::string(s.link.model().short_name); },
                 "IC-7300"},
        ReadCase{"ThemeByExactName",
                 {{"selected_theme", "Colorful"}},
                 [](const StoredSettings& s) {
                     return std::string(theme_settings_name(s.desktop.theme));
                 },
                 "Colorful"},
        ReadCase{"ThemeOtherCase",
                 {{"selected_theme", "light"}},
                 [](const StoredSettings& s) {
                     return std::string(theme_settings_name(s.desktop.theme));
                 },
                 "Dark"},
        ReadCase{"MissingSlotLabel",
                 {{"keyer_label_0", "CQ DX"}},
                 [](const StoredSettings& s) {
                     return s.keyer.slots[0].label + "|" + s.keyer.slots[7].label;
                 },
                 "CQ DX|Slot Mémoire #8"},
        ReadCase{"InvalidSlotDuration",
                 {{"keyer_duration_3", "abc"}, {"keyer_interval_3", "2.5"}},
                 [](const StoredSettings& s) {
                     return write_setting_f32(s.keyer.slots[3].duration_s) + " " +
                            write_setting_f32(s.keyer.slots[3].interval_s);
                 },
                 "5 2.5"},
        ReadCase{"GeometryWithExponent",
                 {{"clock_window_width", "2.5e2"}},
                 [](const StoredSettings& s) {
                     return write_setting_f32(s.desktop.window(WindowId::Clock).size.x);
                 },
                 "250"},
        ReadCase{"GeometryNotANumber",
                 {{"clock_window_width", "nan"}},
                 [](const StoredSettings& s) {
                     return write_setting_f32(s.desktop.window(WindowId::Clock).size.x);
                 },
                 "220"}),
    [](const testing::TestParamInfo<ReadCase>& info) { return std::string(info.param.name); });

TEST(SettingsModel, ActiveVfoTwoIsSavedAsOne) {
    const auto pairs = settings_pairs(read_settings({{"active_vfo", "2"}}, "COM3"));
    EXPECT_EQ(value_of(pairs, "active_vfo"), "1");
}

TEST(SettingsModel, SavesTheCurrentValuesAsTheCurrentVfoKeys) {
    StoredSettings s = read_settings({{"active_vfo", "1"}, {"frequency_b", "3600000"}}, "COM3");
    const auto pairs = settings_pairs(s);
    EXPECT_EQ(value_of(pairs, "frequency"), "3600000");
    EXPECT_EQ(value_of(pairs, "frequency_a"), "14074000");
}

TEST(SettingsModel, WritesTheKeysInTheirOrder) {
    const auto pairs = settings_pairs(read_settings({}, "COM3"));
    ASSERT_EQ(pairs.size(), settings_key_count);
    std::set<std::string> keys;
    for (const auto& [key, value] : pairs)
        keys.insert(key);
    EXPECT_EQ(keys.size(), settings_key_count) << "every key once";
    const std::vector<std::string> expected_start{"selected_radio", "selected_theme", "port_name",
                                                  "baud_rate", "frequency"};
    for (std::size_t i = 0; i < expected_start.size(); ++i)
        EXPECT_EQ(pairs[i].first, expected_start[i]);
    EXPECT_EQ(pairs[38].first, "vfo_window_width"); // after the 6 visibility keys
    EXPECT_EQ(pairs[60].first, "vfo_window_x");     // after the 22 sizes
    EXPECT_EQ(pairs[81].first, "csv_window_y");
    EXPECT_EQ(pairs[82].first, "tx_lock");
    EXPECT_EQ(pairs[95].first, "keyer_label_0");
    EXPECT_EQ(pairs[99].first, "keyer_mp3path_0");
    EXPECT_EQ(pairs[195].first, "keyer_chosen_device");
    EXPECT_EQ(pairs[196].first, "proxy_port_name");
    EXPECT_EQ(pairs[197].first, "network_cat_enabled");
    EXPECT_EQ(pairs[198].first, "network_cat_port");
    EXPECT_EQ(pairs[199].first, "connect_at_start");
    EXPECT_EQ(pairs[200].first, "tx_timeout_s");
    // The spectrum's overlay keys, then the DX cluster's, the station log's, come after the first
    // layout's.
    EXPECT_EQ(pairs[201].first, "scope_band_plan_region");
    EXPECT_EQ(pairs[202].first, "scope_show_eibi");
    EXPECT_EQ(pairs[203].first, "scope_show_memories");
    EXPECT_EQ(pairs[204].first, "cluster_enabled");
    EXPECT_EQ(pairs[205].first, "cluster_host");
    EXPECT_EQ(pairs[206].first, "cluster_port");
    EXPECT_EQ(pairs[207].first, "cluster_callsign");
    EXPECT_EQ(pairs[208].first, "wsjtx_enabled");
    EXPECT_EQ(pairs[209].first, "wsjtx_port");
    EXPECT_EQ(pairs[210].first, "wsjtx_group");
    EXPECT_EQ(pairs[211].first, "log_digital_mode");
    // Then the network link's four,
    EXPECT_EQ(pairs[212].first, "link_kind");
    EXPECT_EQ(pairs[213].first, "network_host");
    EXPECT_EQ(pairs[214].first, "network_control_port");
    EXPECT_EQ(pairs[215].first, "network_user");
    // then the keyer's speed and break-in, the CW keyer's macros, the station's call and the
    // serial number, after every other key.
    EXPECT_EQ(pairs[216].first, "cw_keyer_speed");
    EXPECT_EQ(pairs[217].first, "cw_break_in");
    EXPECT_EQ(pairs[218].first, "cw_macro_label_1");
    EXPECT_EQ(pairs[219].first, "cw_macro_text_1");
    EXPECT_EQ(pairs[237].first, "cw_macro_text_10");
    EXPECT_EQ(pairs[238].first, "station_callsign");
    EXPECT_EQ(pairs[239].first, "cw_serial_number");
    // then the network audio's, after every other key.
    EXPECT_EQ(pairs[240].first, "network_rx_codec");
    EXPECT_EQ(pairs[241].first, "network_rx_rate");
    EXPECT_EQ(pairs[242].first, "network_output_device");
    EXPECT_EQ(pairs[243].first, "network_rx_volume");
    EXPECT_EQ(pairs[244].first, "network_rx_muted");
    EXPECT_EQ(pairs[245].first, "network_input_device");
    EXPECT_EQ(pairs.back().first, "network_tx_rate");
    EXPECT_EQ(settings_key_count, 247u);
}

// PCM16 mono at 16 kHz both ways, the system's devices, full volume unmuted; a value the radios
// do not take, or that does not read, falls back to its default alone.
TEST(SettingsModel, NetworkAudioTakesItsDefaultsAndRefusesWhatTheRadiosDoNotTake) {
    const struct {
        const char* name;
        SettingsMap table;
        NetworkAudioSettings read;
    } cases[] = {
        {"missing", {}, {net::AudioCodec::Pcm16, 16000, "", 1.0f, false, "", 16000}},
        {"chosen",
         {{"network_rx_codec", "ulaw"},
          {"network_rx_rate", "48000"},
          {"network_output_device", "Monitor é"},
          {"network_rx_volume", "0.25"},
          {"network_rx_muted", "1"},
          {"network_input_device", "Loopback"},
          {"network_tx_rate", "8000"}},
         {net::AudioCodec::Ulaw, 48000, "Monitor é", 0.25f, true, "Loopback", 8000}},
        {"unknown codec, rate off the list",
         {{"network_rx_codec", "opus"}, {"network_rx_rate", "12000"}, {"network_tx_rate", "44100"}},
         {net::AudioCodec::Pcm16, 16000, "", 1.0f, false, "", 16000}},
        {"not numbers",
         {{"network_rx_rate", "fast"}, {"network_rx_volume", "loud"}, {"network_tx_rate", ""}},
         {net::AudioCodec::Pcm16, 16000, "", 1.0f, false, "", 16000}},
        {"volume above full, codec alone good",
         {{"network_rx_codec", "ulaw"}, {"network_rx_volume", "1.5"}},
         {net::AudioCodec::Ulaw, 16000, "", 1.0f, false, "", 16000}},
        {"each rate kept",
         {{"network_rx_rate", "24000"}, {"network_tx_rate", "48000"}},
         {net::AudioCodec::Pcm16, 24000, "", 1.0f, false, "", 48000}},
    };
    for (const auto& c : cases) {
        const NetworkAudioSettings audio = read_settings(c.table, "COM3").link.network_audio;
        EXPECT_EQ(audio, c.read) << c.name;
        EXPECT_EQ(audio.tx_format().codec, net::AudioCodec::Pcm16) << c.name << ": TX is PCM16";
    }
}

TEST(SettingsModel, ClusterIsOffOnPort7300UnlessSetAndPortZeroIsRefused) {
    const struct {
        SettingsMap table;
        ClusterChoice read;
    } cases[] = {
        {{}, {false, {"", 7300, ""}}},
        {{{"cluster_enabled", "1"},
          {"cluster_host", "dxc.example.org"},
          {"cluster_port", "8000"},
          {"cluster_callsign", "F4ABC"}},
         {true, {"dxc.example.org", 8000, "F4ABC"}}},
        {{{"cluster_port", "0"}}, {false, {"", 7300, ""}}},
        {{{"cluster_port", "65536"}}, {false, {"", 7300, ""}}},
        {{{"cluster_port", "x"}}, {false, {"", 7300, ""}}},
    };
    for (const auto& c : cases) {
        const StoredSettings s = read_settings(c.table, "COM3");
        EXPECT_EQ(s.cluster, c.read);
    }
}

TEST(SettingsModel, NetworkLinkIsUsbUnlessOneAndItsControlPortStaysInRange) {
    const struct {
        SettingsMap table;
        LinkKind kind;
        std::string host;
        std::uint16_t port;
        std::string user;
    } cases[] = {
        {{}, LinkKind::Usb, "", 50001, ""},
        {{{"link_kind", "1"},
          {"network_host", "192.168.1.40"},
          {"network_control_port", "50101"},
          {"network_user", "f4abc"}},
         LinkKind::Network,
         "192.168.1.40",
         50101,
         "f4abc"},
        {{{"link_kind", "0"}}, LinkKind::Usb, "", 50001, ""},
        {{{"link_kind", "2"}}, LinkKind::Usb, "", 50001, ""},
        {{{"link_kind", "network"}}, LinkKind::Usb, "", 50001, ""},
        {{{"link_kind", " 1"}}, LinkKind::Usb, "", 50001, ""},
        {{{"network_control_port", "0"}}, LinkKind::Usb, "", 50001, ""},
        {{{"network_control_port", "65535"}}, LinkKind::Usb, "", 65535, ""},
        {{{"network_control_port", "65536"}}, LinkKind::Usb, "", 50001, ""},
        {{{"network_control_port", "x"}}, LinkKind::Usb, "", 50001, ""},
    };
    for (const auto& c : cases) {
        const LinkSettings link = read_settings(c.table, "COM3").link;
        EXPECT_EQ(link.link_kind, c.kind);
        EXPECT_EQ(link.network_host, c.host);
        EXPECT_EQ(link.network_control_port, c.port);
        EXPECT_EQ(link.network_user, c.user);
    }
}

TEST(SettingsModel, NetworkLinkKeysAreWrittenAsReadAndNeverAPassword) {
    StoredSettings s = read_settings({}, "COM3");
    s.link.link_kind = LinkKind::Network;
    s.link.network_host = "ic705.local";
    s.link.network_control_port = 50001;
    s.link.network_user = "f4abc";
    const auto pairs = settings_pairs(s);
    EXPECT_EQ(value_of(pairs, "link_kind"), "1");
    EXPECT_EQ(value_of(pairs, "network_host"), "ic705.local");
    EXPECT_EQ(value_of(pairs, "network_control_port"), "50001");
    EXPECT_EQ(value_of(pairs, "network_user"), "f4abc");
    for (const auto& [key, value] : pairs)
        EXPECT_EQ(key.find("password"), std::string::npos) << key;
}

TEST(SettingsModel, SpectrumOverlaysShowRegionOneWithBothKindsOnAndKeepTheRegionInItsRange) {
    const struct {
        SettingsMap table;
        std::uint8_t region;
        bool eibi;
        bool memories;
    } cases[] = {
        {{}, 1, true, true},
        {{{"scope_band_plan_region", "2"}}, 2, true, true},
        {{{"scope_band_plan_region", "3"}, {"scope_show_eibi", "0"}}, 3, false, true},
        {{{"scope_band_plan_region", "0"}, {"scope_show_memories", "0"}}, 1, true, false},
        {{{"scope_band_plan_region", "4"}}, 1, true, true},
        {{{"scope_band_plan_region", "x"}}, 1, true, true},
    };
    for (const auto& c : cases) {
        const WaterfallSettings read = read_settings(c.table, "COM3").waterfall;
        EXPECT_EQ(read.band_plan_region, c.region);
        EXPECT_EQ(read.show_eibi, c.eibi);
        EXPECT_EQ(read.show_memories, c.memories);
    }
}

TEST(SettingsModel, TransmitTimeOutIsOnAtThreeHundredSecondsAndKeepsToItsRange) {
    const struct {
        const char* stored; // none: the key is missing
        std::uint32_t seconds;
    } cases[] = {
        {nullptr, 300}, {"0", 0},      {"10", 10},  {"3600", 3600}, {"120", 120},
        {"9", 300},     {"3601", 300}, {"-5", 300}, {"x", 300},     {"", 300},
    };
    for (const auto& c : cases) {
        SettingsMap table;
        if (c.stored) table["tx_timeout_s"] = c.stored;
        EXPECT_EQ(read_settings(table, "COM3").link.tx_timeout_s, c.seconds)
            << (c.stored ? c.stored : "missing");
    }
}

TEST(SettingsModel, NetworkCatServerIsOffOnPort4532UnlessSetAndPortZeroIsRefused) {
    const struct {
        SettingsMap table;
        bool enabled;
        std::uint16_t port;
    } cases[] = {
        {{}, false, 4532},
        {{{"network_cat_enabled", "1"}, {"network_cat_port", "4533"}}, true, 4533},
        {{{"network_cat_port", "0"}}, false, 4532},
        {{{"network_cat_port", "65536"}}, false, 4532},
        {{{"network_cat_port", "x"}}, false, 4532},
    };
    for (const auto& c : cases) {
        const StoredSettings s = read_settings(c.table, "COM3");
        EXPECT_EQ(s.link.network_cat_enabled, c.enabled);
        EXPECT_EQ(s.link.network_cat_port, c.port);
    }
}

// Every key given a non-default value reads back and is written again with the same text.
TEST(SettingsModel, EveryKeyRoundTrips) {
    SettingsMap table;
    const auto defaults = settings_pairs(read_settings({}, "COM3"));
    int n = 0;
    for (const auto& [key, value] : defaults) {
        ++n;
        std::string changed;
        if (key == "selected_radio")
            changed = "IC-9700";
        else if (key == "selected_theme")
            changed = "MediumDark";
        else if (key.starts_with("mode"))
            changed = "CW";
        else if (key.starts_with("filter"))
            changed = key == "filter_b" ? "3" : "2"; // filters are 1 to 3
        else if (key == "agc")
            changed = "3"; // 1 to 3
        else if (key == "scope_span")
            changed = "200000"; // one of the radio's spans
        else if (key == "scope_waterfall_offset")
            changed = "42.25"; // 0 to 150
        else if (key == "scope_waterfall_gain")
            changed = "2.25"; // 0.5 to 5
        else if (key == "scope_band_plan_region")
            changed = "3"; // 1 to 3
        else if (key.starts_with("keyer_duration_") || key.starts_with("keyer_interval_"))
            changed = std::to_string(n % 50 + 2) + ".25"; // 1 to 60 s and 1 to 120 s
        else if (key == "port_name" || key == "proxy_port_name" ||
                 key.starts_with("keyer_label_") || key.starts_with("keyer_mp3path_") ||
                 key == "keyer_chosen_device" || key == "cluster_host" ||
                 key == "cluster_callsign" || key.starts_with("cw_macro_") ||
                 key == "station_callsign")
            changed = key + " é " + std::to_string(n);
        else if (key == "cw_serial_number")
            changed = std::to_string(n + 2); // from 1
        else if (key == "network_rx_codec")
            changed = "ulaw";
        else if (key == "network_rx_rate" || key == "network_tx_rate")
            changed = key == "network_rx_rate" ? "48000" : "24000"; // one of the radios' rates
        else if (key == "network_rx_volume")
            changed = "0.5"; // 0 to 1
        else if (key == "network_output_device" || key == "network_input_device")
            changed = key + " é " + std::to_string(n);
        else if (value == "0" || value == "1")
            changed = value == "0" ? "1" : "0";
        else if (key.find("_window_") != std::string::npos || key.starts_with("keyer_"))
            changed = std::to_string(n) + ".25";
        else
            changed = std::to_string(n + 1);
        table[key] = changed;
    }
    table["active_vfo"] = "1";
    const auto pairs = settings_pairs(read_settings(table, "COM3"));
    ASSERT_EQ(pairs.size(), settings_key_count);
    for (const auto& [key, value] : pairs) {
        if (key == "frequency" || key == "mode" || key == "filter01" || key == "is_data_mode") {
            continue; // written from the active VFO, checked below
        }
        EXPECT_EQ(value, table.at(key)) << key;
    }
    EXPECT_EQ(value_of(pairs, "frequency"), table.at("frequency_b"));
    EXPECT_EQ(value_of(pairs, "mode"), table.at("mode_b"));
    EXPECT_EQ(value_of(pairs, "filter01"), table.at("filter_b"));
    EXPECT_EQ(value_of(pairs, "is_data_mode"), table.at("is_data_mode_b"));
}

struct F32Case {
    float value;
    const char* text;
};

TEST(SettingsText, F32IsWrittenShortestWithoutExponent) {
    for (const F32Case c : {F32Case{280.0f, "280"}, F32Case{25.5f, "25.5"}, F32Case{0.1f, "0.1"},
                            F32Case{1e10f, "10000000000"}, F32Case{-3.75f, "-3.75"},
                            F32Case{1.0f / 3.0f, "0.33333334"}}) {
        EXPECT_EQ(write_setting_f32(c.value), c.text);
        EXPECT_EQ(read_setting_f32(c.text), c.value) << c.text;
    }
}

TEST(SettingsText, NumbersReadByTheSameGrammarAsTheStationStore) {
    // Within range, the settings accept exactly what the search box and the CSV fields accept.
    for (const char* text : {"25.5", "+2.5", "-.5", "5.", "1E3", "", ".", "1e", " 1", "1,5", "0x10",
                             "--1", "inf", "nan", "1.2.3"}) {
        EXPECT_EQ(read_setting_f32(text).has_value(), is_decimal_number(text)) << text;
    }
    for (const char* text : {"0", "+7", "255", "007", "", "+", "-1", "7.1", " 7", "1e3", "+-1"}) {
        EXPECT_EQ(read_setting_u8(text), parse_u8_decimal(text)) << text;
        EXPECT_EQ(read_setting_u64(text), parse_unsigned_decimal(text)) << text;
    }
}

TEST(SettingsText, F32ReadsDecimalNumbersOnly) {
    EXPECT_EQ(read_setting_f32("+2.5"), 2.5f);
    EXPECT_EQ(read_setting_f32("1E3"), 1000.0f);
    for (const char* bad : {"", " 1", "1 ", "inf", "nan", "1e", ".", "1e60", "0x10", "--1"})
        EXPECT_FALSE(read_setting_f32(bad).has_value()) << '"' << bad << '"';
}

} // namespace
// The start-up check of the rows: a row dropped, a key written twice, or a row moved into
// another place shifts the stored order, and the check names it before any key is read.
TEST(SettingsModel, TheStoredOrderCheckFindsARowDroppedTwiceOrMoved) {
    const SettingRows<StoredSettings>& rows = stored_setting_rows();
    EXPECT_EQ(stored_order_fault(rows), std::nullopt);
    const struct {
        const char* change;
        void (*apply)(SettingRows<StoredSettings>&);
    } cases[] = {
        {"a row dropped", [](SettingRows<StoredSettings>& r) { r.erase(r.begin() + 10); }},
        {"a key twice", [](SettingRows<StoredSettings>& r) { r[10] = r[11]; }},
        {"two rows swapped across a group's start",
         [](SettingRows<StoredSettings>& r) { std::swap(r[37], r[38]); }},
        {"the last row moved inside the first group",
         [](SettingRows<StoredSettings>& r) {
             r.insert(r.begin() + 5, r.back());
             r.pop_back();
         }},
    };
    for (const auto& c : cases) {
        SettingRows<StoredSettings> changed = rows;
        c.apply(changed);
        EXPECT_NE(stored_order_fault(changed), std::nullopt) << c.change;
    }
}

} // namespace kovarel
