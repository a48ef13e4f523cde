#include "gui/app/settings_model.h"

#include <algorithm>
#include <optional>

#include "comm/scope_stream.h"
#include "gui/app/first_run_layout.h"
#include "gui/app/settings_text.h"

namespace kovarel {

namespace {

// The values a key accepts, bounds included.
template <typename T> struct Range {
    T low;
    T high;
    bool holds(T value) const { return value >= low && value <= high; }
};

// Restored values that later code divides by, indexes with or sizes buffers from: outside
// these ranges a stored value takes the key's default.
constexpr Range<std::uint64_t> step_range{1, 1'000'000'000};
constexpr Range<std::uint8_t> filter_range{1, 3};
constexpr Range<std::uint64_t> line_width_range{1, max_line_width};
constexpr Range<std::uint64_t> depth_range{1, max_waterfall_depth};
constexpr Range<float> transmit_range{min_call_seconds, max_transmit_seconds};
constexpr Range<float> listen_range{min_call_seconds, max_listen_seconds};
constexpr Range<float> window_size_range{0.0f, screen_coordinate_limit};
constexpr Range<float> noise_threshold_range{min_noise_threshold, max_noise_threshold};
constexpr Range<float> contrast_range{min_contrast, max_contrast};
constexpr Range<float> window_position_range{-screen_coordinate_limit, screen_coordinate_limit};
constexpr Range<std::uint8_t> band_plan_region_range{1, 3};

// Looks keys up in the table and reads them by form, falling back to the given default.
class SettingsReader {
  public:
    explicit SettingsReader(const SettingsMap& table) : table_(table) {}

    const std::string* find(const std::string& key) const {
        auto it = table_.find(key);
        return it == table_.end() ? nullptr : &it->second;
    }
    bool boolean(const std::string& key, bool fallback) const {
        const std::string* text = find(key);
        return text ? read_setting_bool(*text) : fallback;
    }
    std::uint8_t u8(const std::string& key, std::uint8_t fallback) const {
        const std::string* text = find(key);
        return text ? read_setting_u8(*text).value_or(fallback) : fallback;
    }
    std::uint8_t u8(const std::string& key, std::uint8_t fallback,
                    Range<std::uint8_t> range) const {
        const std::uint8_t value = u8(key, fallback);
        return range.holds(value) ? value : fallback;
    }
    std::uint32_t u32(const std::string& key, std::uint32_t fallback) const {
        const std::string* text = find(key);
        return text ? read_setting_u32(*text).value_or(fallback) : fallback;
    }
    std::uint64_t u64(const std::string& key, std::uint64_t fallback) const {
        const std::string* text = find(key);
        return text ? read_setting_u64(*text).value_or(fallback) : fallback;
    }
    std::uint64_t u64(const std::string& key, std::uint64_t fallback,
                      Range<std::uint64_t> range) const {
        const std::uint64_t value = u64(key, fallback);
        return range.holds(value) ? value : fallback;
    }
    float f32(const std::string& key, float fallback) const {
        const std::string* text = find(key);
        return text ? read_setting_f32(*text).value_or(fallback) : fallback;
    }
    float f32(const std::string& key, float fallback, Range<float> range) const {
        const float value = f32(key, fallback);
        return range.holds(value) ? value : fallback;
    }
    // Geometry is clamped rather than reset: a window stays near where it was left.
    float f32_clamped(const std::string& key, float fallback, Range<float> range) const {
        return std::clamp(f32(key, fallback), range.low, range.high);
    }
    std::string text(const std::string& key, std::string_view fallback) const {
        const std::string* text = find(key);
        return text ? *text : std::string(fallback);
    }
    // A switch is saved as a flag, a level or a choice as its number; a value outside the
    // row's range takes the row's default.
    std::uint8_t control(const ControlRow& row) const {
        if (row.encoding.kind == ControlValue::Switch)
            return boolean(row.settings_key, row.default_value != 0) ? 1 : 0;
        return u8(row.settings_key, row.default_value,
                  Range<std::uint8_t>{row.encoding.low, row.encoding.high});
    }
    OperatingMode mode(const std::string& key, OperatingMode fallback) const {
        const std::string* text = find(key);
        if (!text) return fallback;
        return mode_from_name(*text).value_or(OperatingMode::Usb);
    }

  private:
    const SettingsMap& table_;
};

std::uint8_t read_model_index(const SettingsReader& reader) {
    const std::string* text = reader.find("selected_radio");
    if (text)
        for (const RadioModel& model : radio_models)
            if (model.short_name == *text) return model.index;
    return 0;
}

std::string geometry_key(WindowId id, std::string_view field) {
    return std::string(window_entry(id).settings_prefix) + "_window_" + std::string(field);
}

std::string slot_key(std::string_view prefix, std::size_t index) {
    return std::string(prefix) + std::to_string(index);
}

VfoState read_vfo(const SettingsReader& reader, char letter, const VfoState& fallback) {
    const std::string suffix(1, letter);
    VfoState vfo;
    vfo.frequency_hz = reader.u64("frequency_" + suffix, fallback.frequency_hz);
    vfo.mode = reader.mode("mode_" + suffix, fallback.mode);
    vfo.filter = reader.u8("filter_" + suffix, fallback.filter, filter_range);
    vfo.data_mode = reader.boolean("is_data_mode_" + suffix, fallback.data_mode);
    return vfo;
}

} // namespace

DesktopState default_desktop() {
    DesktopState desktop;
    for (const WindowEntry& entry : window_catalogue()) {
        FloatingWindowState& window = desktop.window(entry.id);
        const WindowGeometry geometry = first_run_geometry(entry.id);
        window.size = geometry.size;
        window.position = geometry.position;
        window.shown = entry.shown_at_first_run;
    }
    return desktop;
}

StoredSettings read_settings(const SettingsMap& table, std::string_view default_port_name) {
    const SettingsReader reader(table);
    StoredSettings s;

    s.link.model_index = read_model_index(reader);
    s.desktop = default_desktop();
    if (const std::string* theme = reader.find("selected_theme"))
        s.desktop.theme = theme_from_settings_name(*theme).value_or(Theme::Dark);
    s.link.port_name = reader.text("port_name", default_port_name);
    if (reader.find("baud_rate"))
        s.link.baud_rate = reader.u32("baud_rate", 115200);
    else
        s.link.baud_rate = s.link.model().default_baud;
    s.link.bridge_port_name = reader.text("proxy_port_name", "");

    // The current-VFO keys only serve as defaults of the per-VFO keys.
    VfoState current;
    current.frequency_hz = reader.u64("frequency", 14'074'000);
    current.mode = reader.mode("mode", OperatingMode::Usb);
    current.filter = reader.u8("filter01", 1, filter_range);
    current.data_mode = reader.boolean("is_data_mode", false);

    RadioStatus& radio = s.radio;
    radio.step_hz = reader.u64("vfo_step", 10, step_range);
    for (const ControlRow& row : control_table)
        radio.controls[row.control] = reader.control(row);
    radio.tx_lock = reader.boolean("tx_lock", false);
    radio.scope_enabled = reader.boolean("scope_enabled", false);
    // A span the radio does not offer would be shown while the radio gets another.
    radio.scope_span_hz = reader.u32("scope_span", 50'000);
    if (std::ranges::find(scope_spans, radio.scope_span_hz) == scope_spans.end())
        radio.scope_span_hz = 50'000;

    radio.vfo_b_active = reader.u8("active_vfo", 0) != 0;
    radio.split = reader.boolean("split_active", false);
    radio.vfo_a = read_vfo(reader, 'a', current);
    radio.vfo_b = read_vfo(reader, 'b', current);
    radio.load_current_from_active_vfo();

    WaterfallSettings& waterfall = s.waterfall;
    waterfall.noise_threshold =
        reader.f32("scope_waterfall_offset", 25.0f, noise_threshold_range);
    waterfall.contrast = reader.f32("scope_waterfall_gain", 1.0f, contrast_range);
    waterfall.palette = reader.u8("scope_waterfall_palette", 0);
    waterfall.line_width =
        reader.u64("scope_waterfall_width", default_line_width, line_width_range);
    waterfall.depth = reader.u64("scope_waterfall_height", default_waterfall_depth, depth_range);

    for (const WindowEntry& entry : window_catalogue()) {
        FloatingWindowState& window = s.desktop.window(entry.id);
        if (!entry.shown_key.empty())
            window.shown = reader.boolean(std::string(entry.shown_key), window.shown);
        if (!entry.remembers_geometry) continue;
        // A key that is missing or out of range leaves the first-run geometry.
        window.size.x =
            reader.f32_clamped(geometry_key(entry.id, "width"), window.size.x, window_size_range);
        window.size.y =
            reader.f32_clamped(geometry_key(entry.id, "height"), window.size.y, window_size_range);
        window.position.x = reader.f32_clamped(geometry_key(entry.id, "x"), window.position.x,
                                               window_position_range);
        window.position.y = reader.f32_clamped(geometry_key(entry.id, "y"), window.position.y,
                                               window_position_range);
    }

    s.keyer = default_keyer_settings();
    for (std::size_t i = 0; i < keyer_slot_count; ++i) {
        KeyerSlot& slot = s.keyer.slots[i];
        slot.label = reader.text(slot_key("keyer_label_", i), slot.label);
        slot.duration_s =
            reader.f32(slot_key("keyer_duration_", i), slot.duration_s, transmit_range);
        slot.interval_s = reader.f32(slot_key("keyer_interval_", i), slot.interval_s, listen_range);
        slot.data_mode = reader.boolean(slot_key("keyer_datamode_", i), slot.data_mode);
        slot.mp3_path = reader.text(slot_key("keyer_mp3path_", i), slot.mp3_path);
    }
    s.keyer.chosen_device = reader.text("keyer_chosen_device", automatic_sound_output);
    s.link.network_cat_enabled = reader.boolean("network_cat_enabled", false);
    // Port 0 would let the system pick one no client knows.
    const std::uint32_t port = reader.u32("network_cat_port", 4532);
    s.link.network_cat_port = port >= 1 && port <= 65535 ? static_cast<std::uint16_t>(port) : 4532;
    s.link.connect_at_start = reader.boolean("connect_at_start", false);
    s.link.tx_timeout_s =
        tx_timeout_from_setting(reader.u32("tx_timeout_s", tx_timeout_default_s));
    waterfall.band_plan_region = reader.u8("scope_band_plan_region", 1, band_plan_region_range);
    waterfall.show_eibi = reader.boolean("scope_show_eibi", true);
    waterfall.show_memories = reader.boolean("scope_show_memories", true);
    s.cluster.enabled = reader.boolean("cluster_enabled", false);
    s.cluster.settings.host = reader.text("cluster_host", "");
    // Port 0 reaches no cluster.
    const std::uint32_t cluster_port = reader.u32("cluster_port", cluster_default_port);
    s.cluster.settings.port = cluster_port >= 1 && cluster_port <= 65535
                                  ? static_cast<std::uint16_t>(cluster_port)
                                  : cluster_default_port;
    s.cluster.settings.callsign = reader.text("cluster_callsign", "");
    return s;
}

std::vector<SettingPair> settings_pairs(const StoredSettings& s) {
    std::vector<SettingPair> pairs;
    pairs.reserve(settings_key_count);
    auto put = [&pairs](std::string key, std::string value) {
        pairs.emplace_back(std::move(key), std::move(value));
    };
    auto put_u64 = [&put](std::string key, std::uint64_t value) {
        put(std::move(key), std::to_string(value));
    };
    auto put_bool = [&put](std::string key, bool value) {
        put(std::move(key), write_setting_bool(value));
    };
    auto put_f32 = [&put](std::string key, float value) {
        put(std::move(key), write_setting_f32(value));
    };
    auto put_mode = [&put](std::string key, OperatingMode mode) {
        put(std::move(key), std::string(mode_name(mode)));
    };
    const RadioStatus& radio = s.radio;
    auto put_controls = [&put_u64, &put_bool, &radio](ControlGroup group) {
        for (const ControlRow& row : control_table) {
            if (row.group != group) continue;
            const std::uint8_t value = radio.controls[row.control];
            if (row.encoding.kind == ControlValue::Switch) put_bool(row.settings_key, value != 0);
            else put_u64(row.settings_key, value);
        }
    };

    put("selected_radio", std::string(s.link.model().short_name));
    put("selected_theme", std::string(theme_settings_name(s.desktop.theme)));
    put("port_name", s.link.port_name);
    put_u64("baud_rate", s.link.baud_rate);
    put_u64("frequency", radio.frequency_hz);
    put_mode("mode", radio.mode);
    put_u64("filter01", radio.filter);
    put_bool("is_data_mode", radio.data_mode);
    put_u64("vfo_step", radio.step_hz);
    put_controls(ControlGroup::FrontPanel);
    put_controls(ControlGroup::Reception);
    put_controls(ControlGroup::NoiseFilter);
    put_bool(std::string(window_entry(WindowId::Scope).shown_key),
             s.desktop.window(WindowId::Scope).shown);
    put_bool("scope_enabled", radio.scope_enabled);
    put_u64("scope_span", radio.scope_span_hz);
    put_f32("scope_waterfall_offset", s.waterfall.noise_threshold);
    put_f32("scope_waterfall_gain", s.waterfall.contrast);
    put_u64("scope_waterfall_palette", s.waterfall.palette);
    put_u64("scope_waterfall_width", s.waterfall.line_width);
    put_u64("scope_waterfall_height", s.waterfall.depth);
    // The other visibility keys, in the catalogue's order (the spectrum's went with its group).
    for (const WindowEntry& entry : window_catalogue())
        if (!entry.shown_key.empty() && !entry.shown_key_written_apart)
            put_bool(std::string(entry.shown_key), s.desktop.window(entry.id).shown);
    for (const WindowEntry& entry : window_catalogue()) {
        if (!entry.remembers_geometry) continue;
        put_f32(geometry_key(entry.id, "width"), s.desktop.window(entry.id).size.x);
        put_f32(geometry_key(entry.id, "height"), s.desktop.window(entry.id).size.y);
    }
    for (const WindowEntry& entry : window_catalogue()) {
        if (!entry.remembers_geometry) continue;
        put_f32(geometry_key(entry.id, "x"), s.desktop.window(entry.id).position.x);
        put_f32(geometry_key(entry.id, "y"), s.desktop.window(entry.id).position.y);
    }
    put_bool("tx_lock", radio.tx_lock);
    put_controls(ControlGroup::UsbCodec);
    put_u64("active_vfo", radio.vfo_b_active ? 1 : 0);
    put_bool("split_active", radio.split);
    put_u64("frequency_a", radio.vfo_a.frequency_hz);
    put_u64("frequency_b", radio.vfo_b.frequency_hz);
    put_mode("mode_a", radio.vfo_a.mode);
    put_mode("mode_b", radio.vfo_b.mode);
    put_u64("filter_a", radio.vfo_a.filter);
    put_u64("filter_b", radio.vfo_b.filter);
    put_bool("is_data_mode_a", radio.vfo_a.data_mode);
    put_bool("is_data_mode_b", radio.vfo_b.data_mode);
    for (std::size_t i = 0; i < keyer_slot_count; ++i) {
        const KeyerSlot& slot = s.keyer.slots[i];
        put(slot_key("keyer_label_", i), slot.label);
        put_f32(slot_key("keyer_duration_", i), slot.duration_s);
        put_f32(slot_key("keyer_interval_", i), slot.interval_s);
        put_bool(slot_key("keyer_datamode_", i), slot.data_mode);
        put(slot_key("keyer_mp3path_", i), slot.mp3_path);
    }
    put("keyer_chosen_device", s.keyer.chosen_device);
    put("proxy_port_name", s.link.bridge_port_name);
    put_bool("network_cat_enabled", s.link.network_cat_enabled);
    put_u64("network_cat_port", s.link.network_cat_port);
    put_bool("connect_at_start", s.link.connect_at_start);
    put_controls(ControlGroup::Appended);
    put_u64("tx_timeout_s", s.link.tx_timeout_s);
    put_u64("scope_band_plan_region", s.waterfall.band_plan_region);
    put_bool("scope_show_eibi", s.waterfall.show_eibi);
    put_bool("scope_show_memories", s.waterfall.show_memories);
    put_bool("cluster_enabled", s.cluster.enabled);
    put("cluster_host", s.cluster.settings.host);
    put_u64("cluster_port", s.cluster.settings.port);
    put("cluster_callsign", s.cluster.settings.callsign);
    return pairs;
}

} // namespace kovarel
