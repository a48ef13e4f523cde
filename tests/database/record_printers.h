#pragma once
// Readable failure messages for the station records.
#include <ostream>

#include "database/station_records.h"

namespace kovarel {

inline void PrintTo(const MemoryRecord& m, std::ostream* os) {
    *os << "{" << m.id << ", " << m.category << ", " << m.name << ", " << m.frequency << ", "
        << mode_name(m.mode) << ", data " << m.is_data << ", filter " << int(m.filter)
        << ", preamp " << int(m.preamp) << "}";
}

inline void PrintTo(const EibiEntry& e, std::ostream* os) {
    *os << "{" << e.frequency << ", " << e.station << ", " << e.time << ", " << e.language << ", "
        << e.target << "}";
}

} // namespace kovarel
