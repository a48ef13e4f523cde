#pragma once
// The modes a contact is logged in, as ADIF names them: a digital mode's name as WSJT-X and
// the operator say it ("FT4") against ADIF's mode and submode ("MFSK", "FT4"), the radio's own
// mode turned into a logged one (USB and LSB are SSB), and the report each mode starts from.
#include <span>
#include <string>
#include <string_view>

#include "radio/operating_mode.h"

namespace kovarel {

struct AdifMode {
    std::string mode;
    std::string submode; // empty when the mode has none
    bool operator==(const AdifMode&) const = default;
};

// The digital modes the operator picks from when the radio is in its data mode, in the order
// the list shows them.
std::span<const std::string_view> digital_mode_names();

// ADIF's mode and submode for a name WSJT-X or the operator gives ("FT4" is MFSK/FT4; a name
// ADIF knows as a mode stays as it is, upper case).
AdifMode adif_mode_for(std::string_view name);

// The logged mode for the radio's: SSB, CW, AM, FM.
std::string_view logged_radio_mode(OperatingMode mode);

// The report a contact starts from: 59 for voice, 599 for CW and keyboard modes, -10 for the
// weak-signal digital modes, which report in decibels.
std::string_view default_report(const AdifMode& mode);

} // namespace kovarel
