/*
 * Turns result codes into text and carries failures across the host boundary: HqRaise throws a
 * code as an exception, and HqCaughtResult recovers a code from whatever is being handled.
 */
#include "common/object/hq_result.h"

#include <cstdio>
#include <new>

std::string ResultName(hqresult code) {
    switch (code) {
    case ResultOk:
        return "ResultOk";
    case ResultNoValue:
        return "ResultNoValue";
    case ResultFailed:
        return "ResultFailed";
    case ResultNotImplemented:
        return "ResultNotImplemented";
    case ResultOutOfMemory:
        return "ResultOutOfMemory";
    case ResultNotBound:
        return "ResultNotBound";
    case ResultNoInterface:
        return "ResultNoInterface";
    case ResultStepRefused:
        return "ResultStepRefused";
    case ResultNoState:
        return "ResultNoState";
    case ResultOutOfBounds:
        return "ResultOutOfBounds";
    case ResultNotFound:
        return "ResultNotFound";
    case ResultBufferTooSmall:
        return "ResultBufferTooSmall";
    case ResultStreamError:
        return "ResultStreamError";
    case ResultImageUnavailable:
        return "ResultImageUnavailable";
    default:
        break;
    }
    // Ten characters and the terminator need 11 bytes, so 16 suffice.
    char text[16];
    // The cast keeps the bit pattern of a negative code, so -2147483357 prints as 0x80000123.
    std::snprintf(text, sizeof text, "0x%08X", unsigned(std::uint32_t(code)));
    return text;
}

void HqRaise(hqresult code) {
    throw CHqResultException(code);
}

hqresult HqCaughtResult() noexcept {
    try {
        // Rethrows the exception in flight so the handlers below can sort it by type; with none in
        // flight, this ends the program through std::terminate.
        throw;
    } catch (const CHqResultException& e) {
        return e.Result();
    } catch (const std::bad_alloc&) {
        return ResultOutOfMemory;
    } catch (...) {
        return ResultFailed;
    }
}
