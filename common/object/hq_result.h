#pragma once

#include <cstdint>
#include <string>

// The result of every host and plug-in operation: 0 is success, a value with the top bit set is a
// failure, and 1 is a success that carries no value (a point without a value in a vertex map, a
// reader with no file open). Codes answered by the host are passed on unchanged.
using hqresult = std::int32_t;

// The code with the given bit pattern: codes are written as their 32 bits in hexadecimal,
// 0x80000000 and up for failures.
[[nodiscard]] constexpr hqresult HqCode(std::uint32_t bits) {
    return bits < 0x80000000u ? hqresult(bits) : hqresult(-hqresult(~bits) - 1);
}

constexpr hqresult ResultOk = 0;
constexpr hqresult ResultNoValue = 1;
constexpr hqresult ResultFailed = HqCode(0x80000000u);
constexpr hqresult ResultNotImplemented = HqCode(0x80000001u);
constexpr hqresult ResultOutOfMemory = HqCode(0x80000002u);
// A scene, channel writer or message cannot be bound, or a polygon is ended without a vertex.
constexpr hqresult ResultNotBound = HqCode(0x80000003u);
constexpr hqresult ResultNoInterface = HqCode(0x80000004u);
// The progress monitor refused a step.
constexpr hqresult ResultStepRefused = HqCode(0x80000007u);
// There is no build or save state, or a binding of the save state failed.
constexpr hqresult ResultNoState = HqCode(0x80000009u);
constexpr hqresult ResultOutOfBounds = HqCode(0x80000015u);
// No such entry, nothing bound, or a file that cannot be opened.
constexpr hqresult ResultNotFound = HqCode(0x80000017u);
// A text does not fit the caller's buffer; the caller may try again with a larger one.
constexpr hqresult ResultBufferTooSmall = HqCode(0x8000001Eu);
// A stream reported an input or output error.
constexpr hqresult ResultStreamError = HqCode(0x84000001u);
// The host cannot make an image clip of a file.
constexpr hqresult ResultImageUnavailable = HqCode(0x86000001u);

[[nodiscard]] constexpr bool HqSucceeded(hqresult code) {
    return code >= 0;
}
[[nodiscard]] constexpr bool HqFailed(hqresult code) {
    return code < 0;
}

// The constant's name ("ResultNotFound") for a named code, else the code in hexadecimal
// ("0x80000123").
std::string ResultName(hqresult code);

// The result-code exception: inside the plug-in a failure is raised as this, and the forwarding
// functions at the host boundary turn it back into the call's result. It carries the code as its
// unsigned 32-bit bit pattern.
class CHqResultException {
public:
    explicit CHqResultException(hqresult result) : code(std::uint32_t(result)) {}

    [[nodiscard]] hqresult Result() const { return HqCode(code); }

    std::uint32_t code;
};

// Raises code as a result-code exception.
[[noreturn]] void HqRaise(hqresult code);

// The code the host gets for the exception being handled: a result-code exception gives its
// code, memory running out ResultOutOfMemory, anything else ResultFailed. Call it only inside a
// catch block.
[[nodiscard]] hqresult HqCaughtResult() noexcept;

// Runs call at the host boundary and answers its result: nothing raised inside unwinds into the
// host, whose frames do not expect it.
template <class Call> hqresult HqBoundary(Call&& call) noexcept {
    try {
        return call();
    } catch (...) {
        return HqCaughtResult();
    }
}

// The same for an operation that answers no code (a count, or nothing): an exception gives R().
template <class R, class Call> R HqBoundaryValue(Call&& call) noexcept {
    try {
        return call();
    } catch (...) {
        return R();
    }
}

// Raises code when it is a failure; a success (also 1, no value) is handed back.
inline hqresult HqCheck(hqresult code) {
    if (HqFailed(code)) {
        HqRaise(code);
    }
    return code;
}
