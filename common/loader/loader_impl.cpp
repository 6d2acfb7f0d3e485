/*
 * Supplies the defaults for a loader that overrides nothing: operations with a result refuse
 * without touching their arguments, and ReleaseLoad has no effect.
 */
#include "common/loader/loader_impl.h"

CHqImpl_Loader::~CHqImpl_Loader() = default;

hqresult CHqImpl_Loader::TestFile(const char*, void*) {
    return ResultNotImplemented;
}

hqresult CHqImpl_Loader::LoadDirect(void*, void*) {
    return ResultNotImplemented;
}

hqresult CHqImpl_Loader::LoadScene(void*, void*) {
    return ResultNotImplemented;
}

void CHqImpl_Loader::ReleaseLoad() {}

hqresult CHqImpl_Loader::MakeOptions(void*, void*, void*) {
    return ResultNotImplemented;
}
