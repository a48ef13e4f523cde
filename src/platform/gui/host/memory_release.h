#pragma once
// The start-up frees more than it keeps (the atlas's pixels once uploaded, the glyph tables
// the sizes of a face share), in the middle of the allocator's heaps where it would otherwise
// stay resident for the console's whole run.
namespace kovarel {

// Returns the free pages of every heap to the system, where the C library can.
void release_freed_memory();

} // namespace kovarel
