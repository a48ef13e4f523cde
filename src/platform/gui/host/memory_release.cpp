#include "platform/gui/host/memory_release.h"

#include <cstdlib> // defines __GLIBC__ where glibc is the C library

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace kovarel {

void release_freed_memory() {
#if defined(__GLIBC__)
    // glibc keeps freed memory below a heap's top, and other threads' arenas whole; the
    // trim gives back their free pages too.
    malloc_trim(0);
#endif
}

} // namespace kovarel
