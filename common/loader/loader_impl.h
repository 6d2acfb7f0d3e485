#pragma once

#include "common/object/hq_result.h"

// The implementation side of the host's loader interface IHqLoader: one virtual operation per
// host operation, in the interface's order, each reached with the host's arguments unchanged
// through the forwarding functions of the object model. The base offers none of them.
class CHqImpl_Loader {
public:
    virtual ~CHqImpl_Loader();

    // ResultOk when the loader reads the file, and it has declared the result through
    // loaderInfo; any failure when it does not. Base: ResultNotImplemented.
    [[nodiscard]] virtual hqresult TestFile(const char* fileName, void* loaderInfo);
    // Loading without a scene. Base: ResultNotImplemented.
    [[nodiscard]] virtual hqresult LoadDirect(void* target, void* monitor);
    // Loads the tested file into scene; monitor may be null. Base: ResultNotImplemented.
    [[nodiscard]] virtual hqresult LoadScene(void* monitor, void* scene);
    // Ends a test or a load, whatever its result. Base: nothing.
    virtual void ReleaseLoad();
    // The host's options request. Base: ResultNotImplemented.
    [[nodiscard]] virtual hqresult MakeOptions(void* a, void* b, void* c);
};
