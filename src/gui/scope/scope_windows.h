#pragma once
// The spectrum window's content, drawn inside its frame each frame.
#include "gui/app/window_look.h"

namespace kovarel {

class ConsoleActions;
class DxSpotList;
struct ScopeState;
struct StationState;
struct WorkedBefore;

class ViewportHost;

// What the spectrum window draws from: its own record, the station's memories and broadcasts
// and the cluster's spots that it marks (a marker tunes by the station's rules), the calls the
// station log has worked (a spot's marker carries "✓" or "✓✓"), the console, and the desktop's
// look.
struct ScopeWindow {
    ScopeState& scope;
    StationState& station;
    const DxSpotList& spots;
    const WorkedBefore& worked;
    ConsoleActions& console;
    WindowLook look;
};

// Before the spectrum window is drawn, each frame it is shown: the texture and the spectrum
// catch up with the lines received, at most every 33 ms.
void prepare_scope_window(const ScopeWindow& view, ViewportHost& host);

// "📈 Analyseur de Spectre & Waterfall": the spectrum line and the waterfall.
void show_scope_content(const ScopeWindow& view);

} // namespace kovarel
