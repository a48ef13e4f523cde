#pragma once
// A generated EiBi A-season schedule shaped like the real file: its header, broadcast-band
// frequencies (some with a half kilohertz), time windows, days, transmitter sites and dates.
#include <string>

namespace kovarel::bench {

// `lines` schedule lines after the header, the same text for the same count.
std::string make_eibi_schedule(int lines);

} // namespace kovarel::bench
