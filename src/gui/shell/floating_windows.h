#pragma once
// Each shown floating window, in the catalogue's drawing order, inside its own native window.
namespace kovarel {

class ConsoleShell;
class ViewportHost;

void show_floating_windows(ConsoleShell& app, ViewportHost& host);

} // namespace kovarel
