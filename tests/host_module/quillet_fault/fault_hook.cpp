// The test hooks of quillet_fault.hq, the module library built with two more exports: one makes
// the registration run out of memory, the other hands out a module object before any
// _IHqModule_Create, so that a test can see the module as it is just after load.

#include "extra/quillet/this_module.h"

#include "tests/support/failing_reallocate.h"

#include <cstdlib>

// Makes the nth growth reallocation of the server table from now fail (1: the factories, 2: the
// names, 3: the classes); 0 makes every one succeed again.
extern "C" HQ_MODULE_EXPORT void _HqTest_FailServerTableGrowth(int nth) {
    failing_reallocate::FailNthReallocation(nth);
    HqThisModule().SetReallocator(nth > 0 ? &failing_reallocate::Reallocate : &std::realloc);
}

// A new module object (IHqModule, one reference for the caller) made without registering the
// servers, as the module object stands just after load.
extern "C" HQ_MODULE_EXPORT void* _HqTest_SpawnModuleObject() {
    return HqThisModule().Spawn(nullptr);
}
