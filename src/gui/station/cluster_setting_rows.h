#pragma once
// The DX cluster's remembered keys, stored last.
#include "gui/app/setting_rows.h"
#include "gui/station/dx_cluster_link.h"

namespace kovarel {

SettingRows<ClusterChoice> cluster_setting_rows();

} // namespace kovarel
