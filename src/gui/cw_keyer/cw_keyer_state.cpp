#include "gui/cw_keyer/cw_keyer_state.h"

namespace kovarel {

CwKeyerSettings default_cw_keyer_settings() {
    CwKeyerSettings settings;
    settings.macros = {{
        {"CQ", "CQ CQ DE {MYCALL} {MYCALL} K"},
        {"Report", "{CALL} {RST} {NR}"},
        {"TU", "TU 73 {MYCALL}"},
        {"QRZ?", "QRZ? DE {MYCALL}"},
        {"Appel", "{CALL} DE {MYCALL}"},
        {"AGN?", "AGN?"},
        {"CQ TEST", "CQ TEST {MYCALL} {MYCALL} TEST"},
        {"Indicatif", "{MYCALL}"},
        {"73", "{CALL} TU 73 DE {MYCALL} ^SK"},
        {"", ""},
    }};
    return settings;
}

} // namespace kovarel
