/*
 * Draws the audio choices straight from the stored settings and writes each edit back to them in
 * the same frame. The format and device lists only change those settings, while the volume and
 * mute are also handed to the running audio and saved at once. When audio exists and the link is
 * up, `figures_rows` adds a snapshot of its state below. `finish_config_window` then asks for the
 * next frame, which keeps that snapshot moving.
 */
#include "gui/shell/network_audio_rows.h"

#include <string>

#include <imgui.h>

#include "gui/app/network_audio_readout.h"
#include "gui/shell/console_shell.h"
#include "gui/widgets/apply_theme.h"
#include "gui/widgets/named_combo.h"
#include "gui/widgets/text_style.h"
#include "platform/gui/viewport_host.h"

namespace kovarel {

namespace {
constexpr float format_width = 110.0f;
constexpr auto figures_redraw = std::chrono::milliseconds(100);

// Leaves the cursor on the same line, so the caller must draw the row's widget right after it; the
// padding lowers the text to the level of text inside a framed widget.
void row_label(const char* text) {
    ImGui::AlignTextToFramePadding();
    ImGui::TextUnformatted(text);
    ImGui::SameLine();
}

void space(float points) {
    ImGui::Dummy(ImVec2(0.0f, points));
}

// The closed list shows the current codec, and a click writes through the reference. `EndCombo`
// belongs to an opened list only, hence the early return.
void codec_list(const char* id, net::AudioCodec& codec) {
    ImGui::SetNextItemWidth(format_width);
    if (!begin_named_combo(id, codec_label(codec).c_str())) return;
    for (const net::AudioCodec c : {net::AudioCodec::Pcm16, net::AudioCodec::Ulaw})
        if (ImGui::Selectable(codec_label(c).c_str(), c == codec)) codec = c;
    ImGui::EndCombo();
}

void rate_list(const char* id, std::uint32_t& rate) {
    ImGui::SetNextItemWidth(format_width);
    if (!begin_named_combo(id, rate_label(rate).c_str())) return;
    for (const std::uint32_t r : net::audio_rates)
        if (ImGui::Selectable(rate_label(r).c_str(), r == rate)) rate = r;
    ImGui::EndCombo();
}

// The list is read when it opens (the capture devices cost a look at the system each time).
void device_list(const char* id, std::string& chosen,
                 std::optional<std::vector<std::optional<std::string>>>& devices,
                 const std::function<std::vector<std::optional<std::string>>()>& read) {
    ImGui::SetNextItemWidth(-FLT_MIN);
    if (!begin_named_combo(id, device_label(chosen).c_str())) {
        // `devices` doubles as the record of whether the list is open: emptied while it is closed,
        // filled in the first open frame and kept until it closes again. An empty `read` function
        // counts as no devices.
        devices.reset();
        return;
    }
    if (!devices) devices = read ? read() : std::vector<std::optional<std::string>>{};
    for (const DeviceChoice& choice : device_choices(*devices, chosen))
        if (ImGui::Selectable(choice.label.c_str(), choice.name == chosen)) chosen = choice.name;
    ImGui::EndCombo();
}

void level_bar(const char* label, float level, float width) {
    ImGui::AlignTextToFramePadding();
    ImGui::TextUnformatted(label);
    ImGui::SameLine();
    ImGui::ProgressBar(level, ImVec2(width, ImGui::GetFrameHeight() * 0.6f), "");
}

void figures_rows(ConsoleShell& app, const net::NetworkAudio& audio) {
    // Taken once, so the text lines and both bars describe the same instant.
    const net::NetworkAudioFigures figures = audio.figures(std::chrono::steady_clock::now());
    const NetworkAudioReadout readout = network_audio_readout(figures);
    ImGui::PushTextWrapPos(0.0f);
    if (readout.rate_mismatch)
        ImGui::TextColored(rgb_colour(current_palette().text.warning), "%s",
                           readout.rate_line.c_str());
    else
        hint_text(app, readout.rate_line.c_str(), current_palette().text.dim_text);
    hint_text(app, readout.buffer_line.c_str(), current_palette().text.dim_text);
    ImGui::PopTextWrapPos();
    // Two bars side by side, each after its label.
    const float spacing = ImGui::GetStyle().ItemSpacing.x;
    // "RX" is measured for both labels. With 400 points free, a text of 16 and a spacing of 8,
    // each label takes 24 and each bar (400 - 48 - 8) / 2 = 172, which fills the line exactly.
    const float label = ImGui::CalcTextSize("RX").x + spacing;
    const float bar = (ImGui::GetContentRegionAvail().x - 2.0f * label - spacing) / 2.0f;
    level_bar("RX", figures.rx_level, bar);
    ImGui::SameLine();
    level_bar("TX", figures.tx_level, bar);
}
} // namespace

void network_audio_rows(ConsoleShell& app, bool locked) {
    NetworkAudioSettings& chosen = app.link.network_audio;
    const std::string heading = "Audio réseau (" + std::string(app.link.model().short_name) + ")";
    strong_heading(app, heading.c_str(), theme_palette(app.desktop.theme).section_heading);
    space(4.0f);
    ImGui::BeginDisabled(locked);
    row_label("Réception :");
    codec_list("##network_rx_codec", chosen.rx_codec);
    ImGui::SameLine();
    rate_list("##network_rx_rate", chosen.rx_rate);
    row_label("Sortie :");
    // Local, so it starts empty at each call and the outputs are read in every frame their list is
    // open; the inputs' list lives in `app.network_audio_rows` and is kept between frames.
    std::optional<std::vector<std::optional<std::string>>> outputs;
    CallAudio* call_audio = app.services().audio.get();
    device_list("##network_output", chosen.output_device, outputs, [call_audio] {
        return call_audio ? call_audio->output_devices()
                          : std::vector<std::optional<std::string>>{};
    });
    // The disabled part is closed here and opened again below, so that the volume and mute still
    // answer during a live link.
    ImGui::EndDisabled();

    row_label("Volume :");
    ImGui::SetNextItemWidth(ImGui::GetContentRegionAvail().x - 80.0f);
    // Adding 0.5 rounds to the nearest percent: 0.726 gives 73.1, then 73 instead of 72. The
    // stored volume is written only when the slider moves, so showing it never rounds it.
    int percent = static_cast<int>(chosen.rx_volume * 100.0f + 0.5f);
    const bool volume_moved = ImGui::SliderInt("##network_rx_volume", &percent, 0, 100, "%d %%");
    if (volume_moved) chosen.rx_volume = static_cast<float>(percent) / 100.0f;
    ImGui::SameLine();
    const bool mute_changed = ImGui::Checkbox("Muet##network_rx_muted", &chosen.rx_muted);
    const std::shared_ptr<net::NetworkAudio>& audio = app.connection.network_audio;
    // Without running audio there is nothing to tell, but the choice is still saved below. The
    // save runs in each frame where a drag changes the percentage.
    if (audio && (volume_moved || mute_changed)) {
        audio->set_volume(chosen.rx_volume);
        audio->set_muted(chosen.rx_muted);
    }
    if (volume_moved || mute_changed) app.save_all_settings();

    ImGui::BeginDisabled(locked);
    row_label("Entrée (TX) :");
    device_list("##network_input", chosen.input_device, app.network_audio_rows.inputs,
                app.services().capture_devices);
    row_label("Émission :");
    rate_list("##network_tx_rate", chosen.tx_rate);
    ImGui::SameLine();
    ImGui::AlignTextToFramePadding();
    ImGui::TextUnformatted("PCM 16 bits mono");
    ImGui::EndDisabled();

    if (audio && app.connection.link_up) {
        space(4.0f);
        figures_rows(app, *audio);
    }
}

// Each drawn frame asks for one more 100 ms later, about ten a second; the chain stops by itself
// once the link drops or USB is chosen.
void finish_config_window(ConsoleShell& app, ViewportHost& host) {
    if (app.link.over_network() && app.connection.network_audio && app.connection.link_up)
        host.request_redraw_after(figures_redraw);
}

} // namespace kovarel
