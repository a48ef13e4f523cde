#pragma once
// The contents of the shell's own floating windows, drawn inside their frames each frame.
namespace kovarel {

class ConsoleShell;
class ViewportHost;

// "📂 Menu Principal & Outils": window check boxes, theme, guides.
void show_menu_content(ConsoleShell& app);
// "Paramètres de Communication": model, port, baud rate, bridge port; locked while linked.
void show_config_content(ConsoleShell& app);
// "⏰ Horloge Station": UTC and French legal time.
void show_clock_content(ConsoleShell& app);
// After it is drawn: a frame comes back at the next second, so the clock ticks on its own.
void finish_clock_window(ConsoleShell& app, ViewportHost& host);
// The mini wiki: info.txt, read-only, with its reload button.
void show_wiki_content(ConsoleShell& app);

} // namespace kovarel
