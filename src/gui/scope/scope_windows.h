#pragma once
// The spectrum window's content, drawn inside its frame each frame.
namespace kovarel {

class ConsoleApp;
class ViewportHost;

// Before the spectrum window is drawn, each frame it is shown: the texture and the spectrum
// catch up with the lines received, at most every 33 ms.
void prepare_scope_window(ConsoleApp& app, ViewportHost& host);

// "📈 Analyseur de Spectre & Waterfall": the spectrum line and the waterfall.
void show_scope_content(ConsoleApp& app);

} // namespace kovarel
