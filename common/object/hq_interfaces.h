#pragma once

// Every declaration of the host boundary: identifiers, standard operations and the method tables
// of all interfaces, grouped by area.
#include "common/object/hq_channel_interfaces.h"
#include "common/object/hq_four_cc.h"
#include "common/object/hq_guid.h"
#include "common/object/hq_interface_ids.h"
#include "common/object/hq_log_interfaces.h"
#include "common/object/hq_mesh_interfaces.h"
#include "common/object/hq_plugin_interfaces.h"
#include "common/object/hq_result.h"
#include "common/object/hq_scene_interfaces.h"
#include "common/object/hq_selection_interfaces.h"
#include "common/object/hq_service_interfaces.h"
#include "common/object/hq_unknown.h"
