/*
 * Binds the two method tables of LoaderInfoFacade to the object in its constructor. The object is
 * transient, so once its count has gone back to 0 it is dead, and IHqLoaderInfo, as the first
 * face, also answers the unknown identifier.
 */
#include "host/facade/loader_info_facade.h"

#include "host/facade/dispatch.h"
#include "host/facade/host_core.h"

#include "common/object/hq_interface_ids.h"
#include "common/object/hq_service_interfaces.h"

namespace hqhost {

namespace {

const vt_IHqLoaderInfo kInfoTable = {
    kFaceUnknown,
    HQ_HOST_OP(LoaderInfoFacade, "LoaderInfo.SetClass", SetClass),
    HQ_HOST_OP(LoaderInfoFacade, "LoaderInfo.SetFlags", SetFlags),
};

const vt_IHqSceneLoaderTarget kTargetTable = {
    kFaceUnknown,
    HQ_HOST_OP(LoaderInfoFacade, "SceneLoaderTarget.SetRootType", SetRootType),
};

} // namespace

LoaderInfoFacade::LoaderInfoFacade(HostCore& core)
    : FacedObject(core, "LoaderInfo", false,
                  {{&IID_IHqLoaderInfo, &kInfoTable}, {&IID_IHqSceneLoaderTarget, &kTargetTable}}) {
}

} // namespace hqhost
