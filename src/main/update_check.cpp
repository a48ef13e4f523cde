#include "main/update_check.h"

namespace kovarel {

UpdateDecision check_for_update(const ProgramVersion&) {
    return UpdateDecision::Continue;
}

} // namespace kovarel
