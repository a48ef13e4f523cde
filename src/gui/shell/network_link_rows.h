#pragma once
// The configuration window's rows for the way to the radio: "Liaison :" USB or network, and for
// the network the radio's host, control port, user and password, and the session's state.
#include <array>

namespace kovarel {

class ConsoleShell;

// What the password field holds while the operator types: moved into the link's `SecretText`
// at each edit, and wiped (with the toolkit's own copies) once the field is left.
struct PasswordField {
    std::array<char, 128> text{};
    bool in_toolkit = false;  // the toolkit's own buffers may hold it
    bool focus_given = false; // to the field, once the connect asked for the password
    unsigned field_id = 0;    // the toolkit's id of the field, as last drawn
};

// The field's own buffer zeroed (the window is closed; the toolkit's copies were wiped when the
// field was left).
void forget_password_field(PasswordField& password);

// The field is not drawn this frame (another tab shows): its text and the toolkit's copies are
// wiped as when it is left.
void leave_password_field(PasswordField& password);

// "Liaison :": USB, or "Réseau (LAN/WiFi)" for a model with a network port only.
void link_kind_row(ConsoleShell& app);
// The network link's rows; drawn only while the network is the chosen link.
void network_link_rows(ConsoleShell& app, PasswordField& password);

} // namespace kovarel
