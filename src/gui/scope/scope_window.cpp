// The spectrum window's drawing, top to bottom as the operator sees it: the dial and the stream
// button, the span, the waterfall's settings, the spectrum plot and the waterfall. The data and
// the arithmetic (ScopeState, the palettes, the tuning) are beside it in this folder, free of
// ImGui.
#include <algorithm>
#include <cmath>
#include <string>

#include <imgui.h>
#include <imgui_internal.h>

#include "gui/app/console_actions.h"
#include "gui/app/link_status.h"
#include "gui/app/window_catalogue.h"
#include "gui/scope/scope_colours.h"
#include "gui/scope/scope_controls.h"
#include "gui/scope/scope_state.h"
#include "gui/scope/scope_tuning.h"
#include "gui/scope/scope_windows.h"
#include "gui/scope/spectrum_overlays.h"
#include "gui/scope/spectrum_overlays_window.h"
#include "gui/scope/spectrum_picture.h"
#include "gui/scope/waterfall_upload.h"
#include "gui/station/station_state.h"
#include "gui/tuning/frequency_digits.h"
#include "gui/widgets/apply_theme.h"
#include "gui/widgets/bevel_button.h"
#include "gui/widgets/named_combo.h"
#include "gui/widgets/panel.h"
#include "gui/widgets/text_style.h"

namespace kovarel {

namespace {

constexpr float spectrum_height = 80.0f;
constexpr float waterfall_least_height = 150.0f;
constexpr float cursor_text_foot = 2.0f; // between the cursor text and the plot's bottom edge

ImU32 colour32(ScopeColour c) {
    return IM_COL32(c.rgb.r, c.rgb.g, c.rgb.b, c.alpha);
}
ImVec4 colour4(ScopeColour c) {
    return rgb_colour(c.rgb, c.alpha);
}

// The headings' light grey would vanish on the Light theme's white: there they take its text
// colour.
ImVec4 heading_colour(const ScopeWindow& view) {
    if (view.look.theme == Theme::Light) return ImGui::GetStyle().Colors[ImGuiCol_Text];
    return colour4(scope_heading_grey);
}

// Plots are named by their ids, as the item hooks of the UI tests find them.
void plot_area(const char* id, ImVec2 size) {
    ImGuiContext& g = *ImGui::GetCurrentContext();
    (void)g;
    ImGui::InvisibleButton(id, size);
    IMGUI_TEST_ENGINE_ITEM_INFO(ImGui::GetItemID(), id, 0);
}

// Where the pointer was over the plots in this frame; stored at the end of the frame.
struct PointerOverPlots {
    bool shown = false;
    float fraction = 0.0f;
};

// The fraction at which the cursor line and text stand: the pointer's of the previous frame, or
// the centre.
float cursor_at(const ScopeState& scope) {
    return scope.cursor_shown ? scope.cursor_fraction : 0.5f;
}

void dial_row(const ScopeWindow& view) {
    {
        FontScope label(view.console, FontFace::Bold, 11.0f);
        ImGui::AlignTextToFramePadding();
        ImGui::TextColored(rgb_colour(current_palette().text.dim_text), "FRÉQ VFO:");
    }
    ImGui::SameLine();
    {
        FontScope digits(view.console, FontFace::Bold, 18.0f);
        const ScopeColour colour =
            view.look.theme == Theme::Light ? scope_frequency_blue : scope_frequency_green;
        ImGui::TextColored(colour4(colour), "%s MHz",
                           grouped_frequency(view.console.radio_status().frequency_hz).c_str());
    }
    constexpr Vec2f button{150.0f, 22.0f};
    ImGui::SameLine(std::max(ImGui::GetWindowContentRegionMax().x - button.x, 0.0f));
    const bool on = view.console.radio_status().scope_enabled;
    if (bevel_button(view.console,
                     on ? "DÉSACTIVER LE FLUX##scope_stream" : "ACTIVER LE FLUX##scope_stream",
                     button, on))
        toggle_scope_stream(view.console);
}

void span_row(const ScopeWindow& view) {
    ImGui::AlignTextToFramePadding();
    ImGui::TextUnformatted("Span :");
    ImGui::SameLine();
    ImGui::SetNextItemWidth(110.0f);
    const std::string closed = span_closed_text(view.console.radio_status().scope_span_hz);
    if (begin_named_combo("##scope_span_inline_cb", closed.c_str())) {
        for (const SpanChoice& choice : span_choices) {
            const std::string label(choice.label);
            if (ImGui::Selectable(label.c_str(),
                                  choice.span_hz == view.console.radio_status().scope_span_hz))
                choose_scope_span(view.console, choice.span_hz);
        }
        ImGui::EndCombo();
    }
}

constexpr const char* region_names[] = {"Région 1 IARU", "Région 2 IARU", "Région 3 IARU"};

// The plot's overlays: the band plan's region and which markers are drawn.
void overlay_settings(const ScopeWindow& view) {
    WaterfallSettings& settings = view.scope.settings;
    bool changed = false;
    ImGui::Dummy(ImVec2(0.0f, 6.0f));
    ImGui::AlignTextToFramePadding();
    ImGui::TextUnformatted("Plan de bandes :");
    ImGui::SameLine();
    ImGui::SetNextItemWidth(150.0f);
    const int current = std::clamp<int>(settings.band_plan_region, 1, 3);
    if (begin_named_combo("##band_plan_region_cb", region_names[current - 1])) {
        for (int region = 1; region <= 3; ++region) {
            if (ImGui::Selectable(region_names[region - 1], region == current) &&
                region != current) {
                settings.band_plan_region = static_cast<std::uint8_t>(region);
                changed = true;
            }
        }
        ImGui::EndCombo();
    }
    changed |= ImGui::Checkbox("Marqueurs EiBi (stations en ondes)", &settings.show_eibi);
    changed |= ImGui::Checkbox("Marqueurs des mémoires", &settings.show_memories);
    if (changed) overlay_settings_changed(view.scope, view.console);
}

void waterfall_settings(const ScopeWindow& view) {
    push_selection_look(); // the header's face is the selection background
    const bool open = ImGui::CollapsingHeader("⚙ Réglages Cascade & Couleurs");
    pop_selection_look();
    if (!open) return;
    WaterfallSettings& settings = view.scope.settings;
    bool changed = false;
    ImGui::AlignTextToFramePadding();
    ImGui::TextUnformatted("Palette :");
    ImGui::SameLine();
    ImGui::SetNextItemWidth(150.0f);
    const std::string current(palette_name(settings.palette));
    if (begin_named_combo("##palette_inline_cb", current.c_str())) {
        for (std::size_t i = 0; i < palette_names.size(); ++i) {
            const std::string name(palette_names[i]);
            if (ImGui::Selectable(name.c_str(), palette_name(settings.palette) == name) &&
                settings.palette != i) {
                settings.palette = static_cast<std::uint8_t>(i);
                changed = true;
            }
        }
        ImGui::EndCombo();
    }
    ImGui::Dummy(ImVec2(0.0f, 4.0f));
    ImGui::TextUnformatted("Seuil de Bruit :");
    // Clamped even when a value is typed after Ctrl+click.
    changed |=
        ImGui::SliderFloat("##scope_threshold", &settings.noise_threshold, min_noise_threshold,
                           max_noise_threshold, "%.1f dB", ImGuiSliderFlags_AlwaysClamp);
    ImGui::Dummy(ImVec2(0.0f, 6.0f));
    ImGui::TextUnformatted("Contraste :");
    changed |= ImGui::SliderFloat("##scope_contrast", &settings.contrast, min_contrast,
                                  max_contrast, "%.2f x", ImGuiSliderFlags_AlwaysClamp);
    if (changed) waterfall_look_changed(view.scope);
    overlay_settings(view);
}

void small_text(const ScopeWindow& view, float size, ImVec2 at, ImU32 colour,
                const std::string& text, bool centred = false) {
    FontScope font(view.console, FontFace::Regular, size);
    const ImVec2 extent = ImGui::CalcTextSize(text.c_str());
    if (centred) at.x -= extent.x / 2.0f;
    ImGui::GetWindowDrawList()->AddText(at, colour, text.c_str());
}

void vertical_dashes(ImDrawList& draw, float x, float top, float bottom, float dash, float every,
                     ImU32 colour) {
    for (float y = top; y < bottom; y += every)
        draw.AddLine(ImVec2(x, y), ImVec2(x, std::min(y + dash, bottom)), colour, 1.0f);
}

// Hover, click, drag and wheel over one of the plots (the last item submitted). A press that
// a marker took does not tune to the pointer.
void plot_input(const ScopeWindow& view, float left, float width, PointerOverPlots& pointer,
                bool tunes = true) {
    const ImGuiIO& io = ImGui::GetIO();
    const bool hovered = ImGui::IsItemHovered();
    if (hovered) {
        ImGui::SetMouseCursor(ImGuiMouseCursor_Hand);
        if (ImGui::IsMousePosValid()) {
            pointer.shown = true;
            pointer.fraction = pointer_fraction(io.MousePos.x, left, width);
        }
    }
    // The press tunes at once; while held, each move of the pointer sweeps the dial with it.
    if (tunes && ImGui::IsItemActive() && ImGui::IsMouseDown(ImGuiMouseButton_Left) &&
        (ImGui::IsItemActivated() || io.MouseDelta.x != 0.0f))
        tune_to_fraction(view.console, pointer_fraction(io.MousePos.x, left, width));
}

void spectrum_plot(const ScopeWindow& view, PointerOverPlots& pointer) {
    const ScopeState& scope = view.scope;
    const float width = ImGui::GetContentRegionAvail().x;
    const ImVec2 top_left = ImGui::GetCursorScreenPos();
    plot_area("##spectrum_plot", ImVec2(std::max(width, 1.0f), spectrum_height));

    ImDrawList& draw = *ImGui::GetWindowDrawList();
    const float x0 = top_left.x;
    const float y0 = top_left.y;
    const float y1 = y0 + spectrum_height;
    // The plot is painted into its texture before the frame, at the size laid out here.
    const ImVec2 scale = ImGui::GetIO().DisplayFramebufferScale;
    view.scope.spectrum_width = static_cast<int>(std::lround(std::max(width, 1.0f) * scale.x));
    view.scope.spectrum_height = static_cast<int>(std::lround(spectrum_height * scale.y));
    view.scope.pixels_per_point = scale.y;
    const SpectrumTexture& picture = scope.spectrum;
    if (picture.handle) {
        draw.AddImage(reinterpret_cast<ImTextureID>(picture.handle.value), ImVec2(x0, y0),
                      ImVec2(x0 + width, y1));
    } else {
        draw.AddRectFilled(ImVec2(x0, y0), ImVec2(x0 + width, y1), colour32(plot_background), 4.0f);
    }
    const ImVec2 centre_marker_at(x0 + width / 2.0f, y0 + 4.0f);
    small_text(view, 9.0f, centre_marker_at, colour32(plot_centre_marker), "▼", true);
    const float cursor = cursor_at(scope);
    const float cursor_x = x0 + width * cursor;

    // The cursor's frequency stands at the plot's foot, beside the cursor line: the top of the
    // plot is the markers' (the spot nearest the dial is the one most wanted there).
    const std::uint64_t hz = cursor_frequency(view.console.radio_status().frequency_hz,
                                              view.console.radio_status().scope_span_hz, cursor,
                                              view.console.link_settings().model());
    const std::string text = cursor_text(hz, view.console.radio_status().scope_span_hz);
    const bool left_of_line = cursor > 0.75f;
    MarkerBox cursor_box; // the text and its band
    ImVec2 text_at;
    {
        FontScope font(view.console, FontFace::Regular, 10.0f);
        const ImVec2 extent = ImGui::CalcTextSize(text.c_str());
        const float left = left_of_line ? cursor_x - 6.0f - extent.x : cursor_x + 6.0f;
        text_at = ImVec2(left, y1 - cursor_text_foot - extent.y);
        cursor_box = {left - 2.0f, text_at.y, left + extent.x + 2.0f, y1};
    }
    MarkerBox centre_marker_box;
    {
        FontScope font(view.console, FontFace::Regular, 9.0f);
        const ImVec2 extent = ImGui::CalcTextSize("▼");
        centre_marker_box = {centre_marker_at.x - extent.x / 2.0f - 1.0f, centre_marker_at.y,
                             centre_marker_at.x + extent.x / 2.0f + 1.0f,
                             centre_marker_at.y + extent.y};
    }
    const MarkerBox plot_texts[] = {cursor_box, centre_marker_box};
    const bool marker_took_press = spectrum_marker_overlay(view, top_left, width, plot_texts);
    plot_input(view, top_left.x, width, pointer, !marker_took_press);
    draw.AddRectFilled(ImVec2(cursor_box.left, cursor_box.top),
                       ImVec2(cursor_box.right, cursor_box.bottom), colour32(marker_label_band),
                       2.0f);
    small_text(view, 10.0f, text_at, colour32(cursor_label), text);
}

// The ring texture drawn as the plain picture: its rows from the head down to the last, then
// from the first up to the head, so the newest line is at the top.
void waterfall_image(const ScopeWindow& view, PointerOverPlots& pointer) {
    const ScopeState& scope = view.scope;
    const WaterfallTexture& texture = scope.texture;
    if (!texture.handle) return;
    const float width = ImGui::GetContentRegionAvail().x;
    const float height = std::max(ImGui::GetContentRegionAvail().y - 30.0f, waterfall_least_height);
    const ImVec2 top_left = ImGui::GetCursorScreenPos();
    plot_area("##waterfall_image", ImVec2(std::max(width, 1.0f), height));
    plot_input(view, top_left.x, width, pointer);

    ImDrawList& draw = *ImGui::GetWindowDrawList();
    const ImTextureID id = reinterpret_cast<ImTextureID>(texture.handle.value);
    const float x0 = top_left.x;
    const float y0 = top_left.y;
    const float x1 = x0 + width;
    const float y1 = y0 + height;
    const float depth = static_cast<float>(std::max(texture.height, 1));
    const float head = static_cast<float>(texture.head) / depth; // texture v of the newest row
    const float split = y0 + height * (1.0f - head);
    draw.AddImage(id, ImVec2(x0, y0), ImVec2(x1, split), ImVec2(0.0f, head), ImVec2(1.0f, 1.0f));
    if (texture.head != 0)
        draw.AddImage(id, ImVec2(x0, split), ImVec2(x1, y1), ImVec2(0.0f, 0.0f),
                      ImVec2(1.0f, head));

    vertical_dashes(draw, x0 + width / 2.0f, y0, y1, 4.0f, 8.0f, colour32(waterfall_centre_dash));
    small_text(view, 9.0f, ImVec2(x0 + width / 2.0f, y0 + 4.0f), colour32(waterfall_centre_marker),
               "▼", true);
    const float cursor_x = x0 + width * cursor_at(scope);
    draw.AddLine(ImVec2(cursor_x, y0), ImVec2(cursor_x, y1), colour32(cursor_line), 1.0f);
}

void waterfall_heading(const ScopeWindow& view) {
    const ScopeState& scope = view.scope;
    FontScope font(view.console, FontFace::Regular, 11.0f);
    if (scope.cursor_shown) {
        const std::uint64_t hz = cursor_frequency(
            view.console.radio_status().frequency_hz, view.console.radio_status().scope_span_hz,
            scope.cursor_fraction, view.console.link_settings().model());
        const std::string mhz = cursor_text(hz, view.console.radio_status().scope_span_hz);
        ImGui::TextColored(heading_colour(view),
                           "Historique Cascade (Waterfall) - Curseur : %s (Cliquer pour accorder)",
                           mhz.c_str());
    } else {
        ImGui::TextColored(heading_colour(view),
                           "Historique Cascade (Waterfall) - Cliquer pour accorder");
    }
}

// The wheel anywhere over the window and the arrow keys while it has the keyboard, when the
// transceiver is on.
void window_keys_and_wheel(const ScopeWindow& view, bool over_plot) {
    if (!transceiver_on_line(view.console.link_state())) return;
    const ImGuiIO& io = ImGui::GetIO();
    if (pointer_over_display() && io.MouseWheel != 0.0f)
        tune_by_wheel(view.console, io.MouseWheel > 0.0f ? 1 : -1, over_plot);
    const bool focused = view.look.focused_last_frame;
    if (!focused || io.WantTextInput) return;
    if (ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_LeftArrow))) step_larger(view.console);
    if (ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_RightArrow))) step_smaller(view.console);
    if (ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_UpArrow))) tune_by_step(view.console, 1);
    if (ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_DownArrow))) tune_by_step(view.console, -1);
}

} // namespace

void prepare_scope_window(const ScopeWindow& view, ViewportHost& host) {
    follow_span_schedule(view.scope, view.station, view.console, host);
    const bool new_line = refresh_scope_picture(view.scope, host, view.console.now());
    refresh_spectrum_texture(view.scope, host, new_line);
}

void show_scope_content(const ScopeWindow& view) {
    dial_row(view);
    span_row(view);
    waterfall_settings(view);
    {
        FontScope font(view.console, FontFace::Regular, 11.0f);
        ImGui::TextColored(heading_colour(view), "Spectre FFT en Temps Réel");
    }
    band_plan_strip(view);
    PointerOverPlots pointer;
    spectrum_plot(view, pointer);
    ImGui::Dummy(ImVec2(0.0f, 6.0f));
    waterfall_heading(view);
    PointerOverPlots over_waterfall;
    waterfall_image(view, over_waterfall);
    if (over_waterfall.shown) pointer = over_waterfall;
    window_keys_and_wheel(view, pointer.shown);
    view.scope.cursor_shown = pointer.shown;
    view.scope.cursor_fraction = pointer.fraction;
}

} // namespace kovarel
