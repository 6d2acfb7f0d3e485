#pragma once

// Every wrapper of a host interface.
#include "common/object/user_channels.h"
#include "common/object/user_log.h"
#include "common/object/user_mesh.h"
#include "common/object/user_object.h"
#include "common/object/user_scene.h"
#include "common/object/user_selection.h"
#include "common/object/user_services.h"
