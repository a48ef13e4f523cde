#include "database/memory_columns.h"

namespace kovarel {

bool bind_memory_columns(Statement& statement, const MemoryColumns& columns) {
    return statement.bind_text(1, columns.category) && statement.bind_text(2, columns.name) &&
           statement.bind_frequency(3, columns.frequency) && statement.bind_text(4, columns.mode) &&
           statement.bind_int64(5, columns.is_data) && statement.bind_int64(6, columns.filter) &&
           statement.bind_int64(7, columns.preamp);
}

} // namespace kovarel
