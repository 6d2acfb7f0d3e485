/*
 * Default answers for a saver class that leaves either operation unoverridden; the void casts mark
 * arguments as deliberately unread.
 */
#include "common/saver/saver_impl.h"

hqresult CHqImpl_Saver::CheckScene(void* source, void* message) {
    (void)source;
    (void)message;
    return ResultNotImplemented;
}

hqresult CHqImpl_Saver::WriteScene(void* source, const char* fileName, void* monitor) {
    (void)source;
    (void)fileName;
    (void)monitor;
    return ResultNotImplemented;
}
