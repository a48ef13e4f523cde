#pragma once
// The desktop's remembered keys, read into the first-run desktop (`default_desktop()`): the
// theme, the windows shown (the spectrum's apart, with the spectrum's own keys), each
// remembering window's size, then its place.
#include "gui/app/desktop_state.h"
#include "gui/app/setting_rows.h"

namespace kovarel {

SettingRows<DesktopState> theme_rows();
// The visibility keys the catalogue writes apart from the others (the spectrum's).
SettingRows<DesktopState> shown_apart_rows();
// The other visibility keys in the catalogue's order, the sizes, then the places.
SettingRows<DesktopState> window_rows();

} // namespace kovarel
