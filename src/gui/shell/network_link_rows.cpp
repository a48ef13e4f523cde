#include "gui/shell/network_link_rows.h"

#include <algorithm>
#include <cstring>
#include <string>

#include <imgui.h>
#include <imgui_internal.h>
#include <imgui_stdlib.h>

#include "gui/app/link_status.h"
#include "gui/shell/console_shell.h"
#include "gui/widgets/apply_theme.h"
#include "gui/widgets/named_combo.h"
#include "gui/widgets/text_style.h"

namespace kovarel {

namespace {
constexpr float list_width = 150.0f;
constexpr const char* usb_text = "USB";
constexpr const char* network_text = "Réseau (LAN/WiFi)";
constexpr const char* password_field_id = "##network_password";

void row_label(const char* text) {
    ImGui::AlignTextToFramePadding();
    ImGui::TextUnformatted(text);
    ImGui::SameLine();
}

// Zeroes a toolkit buffer from `keep` to the end of its storage.
template <class T> void wipe_from(ImVector<T>& buffer, int keep) {
    for (int i = std::max(keep, 0); i < buffer.Capacity; ++i)
        buffer.Data[i] = T(0);
}

// The toolkit keeps the text of the field being edited, its first text and its undo history in
// buffers of its own, reused by the next field edited: once the password field is left they are
// zeroed, all of them while they are still the password's, and only past the new field's own
// text when another field has just taken them (its undo history is still empty then).
void wipe_toolkit_copies(ImGuiID field) {
    ImGuiInputTextState& state = ImGui::GetCurrentContext()->InputTextState;
    auto& undo = state.Stb.undostate;
    if (state.ID == field) {
        wipe_from(state.TextW, 0);
        wipe_from(state.TextA, 0);
        wipe_from(state.InitialTextA, 0);
        std::memset(static_cast<void*>(&undo), 0, sizeof(undo));
        state.CurLenA = state.CurLenW = 0;
        return;
    }
    wipe_from(state.TextW, state.CurLenW + 1);
    wipe_from(state.TextA, state.CurLenA + 1);
    const int initial = state.InitialTextA.Size > 0
                            ? static_cast<int>(std::strlen(state.InitialTextA.Data)) + 1
                            : 0;
    wipe_from(state.InitialTextA, initial);
    std::fill(std::begin(undo.undo_char) + undo.undo_char_point, std::end(undo.undo_char),
              ImWchar(0));
}
} // namespace

void forget_password_field(PasswordField& password) {
    if (password.text[0] != '\0') wipe_bytes(std::span<char>(password.text));
}

void leave_password_field(PasswordField& password) {
    forget_password_field(password);
    if (password.in_toolkit) wipe_toolkit_copies(password.field_id);
    password.in_toolkit = false;
}

void link_kind_row(ConsoleShell& app) {
    row_label("Liaison :");
    ImGui::SetNextItemWidth(list_width);
    const bool network = app.link.over_network();
    if (!begin_named_combo("##link_kind_cb", network ? network_text : usb_text)) return;
    if (ImGui::Selectable(usb_text, !network)) app.link.link_kind = LinkKind::Usb;
    // A model without a network port offers the USB port only.
    const ImGuiSelectableFlags refused =
        app.link.model().has_network ? ImGuiSelectableFlags_None : ImGuiSelectableFlags_Disabled;
    if (ImGui::Selectable(network_text, network, refused)) app.link.link_kind = LinkKind::Network;
    ImGui::EndCombo();
}

void network_link_rows(ConsoleShell& app, PasswordField& password) {
    row_label("Adresse de la radio :");
    ImGui::SetNextItemWidth(-FLT_MIN);
    ImGui::InputTextWithHint("##network_host", "192.168.1.40", &app.link.network_host);
    row_label("Port de contrôle :");
    ImGui::SetNextItemWidth(110.0f);
    int port = app.link.network_control_port;
    if (ImGui::InputInt("##network_control_port", &port, 1, 100))
        app.link.network_control_port = static_cast<std::uint16_t>(std::clamp(port, 1, 65535));
    row_label("Utilisateur :");
    ImGui::SetNextItemWidth(-FLT_MIN);
    ImGui::InputText("##network_user", &app.link.network_user);
    row_label("Mot de passe :");
    ImGui::SetNextItemWidth(-FLT_MIN);
    const char* hint = app.connection.typed_password.empty() ? "celui mémorisé" : "saisi";
    // Asked for at connect: the typing goes straight into the field, once.
    if (app.connection.password_asked && !password.focus_given) ImGui::SetKeyboardFocusHere();
    password.focus_given = app.connection.password_asked;
    if (ImGui::InputTextWithHint(password_field_id, hint, password.text.data(),
                                 password.text.size(), ImGuiInputTextFlags_Password))
        app.connection.typed_password = SecretText(password.text.data());
    password.field_id = ImGui::GetItemID();
    if (ImGui::IsItemActive())
        password.in_toolkit = true;
    else
        leave_password_field(password);
    const std::string state = "État : " + network_session_text(app);
    ImGui::PushTextWrapPos(0.0f);
    hint_text(app, state.c_str(), current_palette().text.dim_text);
    ImGui::PopTextWrapPos();
    hint_text(app, "Sur la radio : Network Control ON, Network User (nom et mot de passe)",
              current_palette().text.dim_text);
}

} // namespace kovarel
