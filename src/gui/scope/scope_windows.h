#pragma once
// The spectrum window's content, drawn inside its frame each frame.
namespace kovarel {

class ConsoleApp;

// "📈 Analyseur de Spectre & Waterfall": the spectrum line and the waterfall.
void show_scope_content(ConsoleApp& app);

} // namespace kovarel
