/*
 * Edits the transmit time-out on an `int` copy and stores it as 0 or a value within the bounds.
 */
#include "gui/shell/transmit_timeout_row.h"

#include <algorithm>

#include <imgui.h>

#include "gui/shell/console_shell.h"
#include "gui/widgets/text_style.h"

namespace kovarel {

void transmit_timeout_row(ConsoleShell& app) {
    ImGui::AlignTextToFramePadding();
    ImGui::TextUnformatted("Coupure d'émission après (s) :");
    ImGui::SameLine();
    ImGui::SetNextItemWidth(110.0f);
    int seconds = static_cast<int>(app.link.tx_timeout_s);
    // With the hint's bounds, stepping 10 down gives 0 and stepping 0 up gives 10. Typing 5 gives
    // 10 from 0 but 0 from 60, since it is then a step down; 5000 becomes 3600.
    if (ImGui::InputInt("##tx_timeout_s", &seconds, 10, 60)) {
        // Stepping down from the floor turns the time-out off rather than below 10 s.
        app.link.tx_timeout_s =
            seconds < static_cast<int>(tx_timeout_min_s)
                ? (seconds < static_cast<int>(app.link.tx_timeout_s) ? 0u : tx_timeout_min_s)
                : static_cast<std::uint32_t>(std::min(seconds, static_cast<int>(tx_timeout_max_s)));
    }
    hint_text(app,
              "0 = jamais ; 10 à 3600 s. Coupe l'émission quelle qu'en soit la source "
              "(bouton TX, barre d'espace, balise, pont CAT, clients réseau).",
              {160, 160, 160});
}

} // namespace kovarel
