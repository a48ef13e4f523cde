#include "gui/station/band_accents.h"

namespace kovarel {

Rgb band_accent(BandUse use) {
    switch (use) {
    case BandUse::AmateurHf:
        return {13, 71, 161};
    case BandUse::AmateurVUhf:
        return {0, 150, 136};
    case BandUse::CitizensBand:
        return {230, 81, 0};
    case BandUse::Pirate:
        return {211, 47, 47};
    }
    return {13, 71, 161};
}

} // namespace kovarel
