#pragma once
// Frame step 10: each shown floating window, in drawing order, inside its own native window.
namespace kovarel {

class ConsoleApp;
class ViewportHost;

void show_floating_windows(ConsoleApp& app, ViewportHost& host);

} // namespace kovarel
