#pragma once
// The console's font faces and standard size, apart from the atlas so that code which only
// names a face needs no toolkit header.
namespace kovarel {

enum class FontFace { Regular, Bold, Mono };

// Size of the atlas's default font (its first), the console's standard text size.
inline constexpr float default_font_size = 13.0f;

} // namespace kovarel
