#pragma once
// What the console asks of the desktop outside its own windows.
#include <string>

namespace kovarel {

// A native modal Yes/No box with an information icon and no owner window; usable before any
// window exists. True for Yes.
bool ask_yes_no(const std::string& caption, const std::string& text);

// Opens an address with the default web browser without waiting. The address is handed over as
// one argument, never through a command interpreter's parsing. False when nothing could start.
bool open_in_browser(const std::string& address);

} // namespace kovarel
