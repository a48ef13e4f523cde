#pragma once
// Stand-in console used until the real one is built with the program: a bar and three
// floating windows, enough to drive the host.
#include <imgui.h>

#include "platform/gui/viewport_host.h"

namespace kovarel {

class ConsoleApp {
  public:
    void update(ViewportHost& host) {
        ImGui::SetNextWindowPos(ImVec2(0, 0));
        ImGui::SetNextWindowSize(ImGui::GetIO().DisplaySize);
        ImGui::Begin("bar", nullptr, ImGuiWindowFlags_NoDecoration);
        ImGui::Text("📂 Menu Principal  v16.0.10 é à ç ✈️ ⚠️ 🎛 📊 📋 🚨");
        ImGui::End();
        const char* names[] = {"vfo_window", "mid_window", "right_window"};
        const char* titles[] = {"🎛 Double VFO & Modes", "📊 Réception & Métrologie",
                                "📋 Bandes, Mémoires & Base EiBi"};
        for (int i = 0; i < 3; ++i) {
            if (!shown_[i]) continue;
            ViewportRequest request{names[i], titles[i], Vec2f{280, 420}, std::nullopt,
                                    std::nullopt};
            if (!placed_[i]) {
                request.outer_position = Vec2f{100.0f + 300.0f * i, 100.0f};
                request.inner_size = Vec2f{280, 420};
            }
            ViewportState state = host.show_viewport(request, [&] {
                ImGui::SetNextWindowPos(ImVec2(0, 0));
                ImGui::SetNextWindowSize(ImGui::GetIO().DisplaySize);
                ImGui::Begin("panel", nullptr, ImGuiWindowFlags_NoDecoration);
                ImGui::Text("%s", titles[i]);
                static char text[64] = "";
                ImGui::InputText("texte", text, sizeof text);
                ImGui::Button("🔴 ÉMISSION");
                ImGui::End();
            });
            placed_[i] = true;
            if (state.close_requested) shown_[i] = placed_[i] = false;
        }
    }
    void on_exit() {}

  private:
    bool shown_[3] = {true, true, true};
    bool placed_[3] = {};
};

} // namespace kovarel
