#pragma once
// The station windows' part of every frame, before the drawing.
namespace kovarel {

class ConsoleActions;
struct StationState;
class ViewportHost;

// Keeps the toolkit's redraw request for download threads, follows a running download, brings
// the station lists to the dial, and while the panel is shown comes back at the next UTC
// minute for its clock and on-air lamps.
void step_station_windows(StationState& station, const ConsoleActions& console, bool panel_shown,
                          ViewportHost& host);

} // namespace kovarel
