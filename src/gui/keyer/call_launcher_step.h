#pragma once
// The call launcher's part of the frame: a file dialog's answer, then the beacon cycle.
namespace kovarel {

class ConsoleApp;
class ViewportHost;

void step_call_launcher(ConsoleApp& app, ViewportHost& host);

} // namespace kovarel
