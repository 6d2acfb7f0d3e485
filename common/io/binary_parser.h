#pragma once

#include <cstdint>
#include <memory>

#include "common/io/file_parser.h"

// The reader of typed binary values from one file: every multi-byte value is taken as stored, in
// the machine's little-endian order. Reads go straight to the buffered file stream, one stream
// read of a value's width each; they never change the status and never report anything: a read
// that gets fewer bytes than it asked for answers false, with the bytes that did arrive in the
// destination and the rest of it unchanged.
//
// Files of 4 GiB or more are refused by OpenFile with ResultOutOfBounds: the size is kept in 32
// bits, as the progress monitor counts, and a file that large is no file this reader is meant
// for. Positions themselves are 64-bit, so a skip near the end of a large file never wraps.
class CHqBinaryParser : public CHqFileParser {
public:
    // Closed: status 1, no file, no monitor.
    CHqBinaryParser();
    ~CHqBinaryParser() override;
    CHqBinaryParser(const CHqBinaryParser&) = delete;
    CHqBinaryParser& operator=(const CHqBinaryParser&) = delete;

    // Status afterwards: 0 when open and measured; ResultNotFound when the file cannot be opened
    // (also a folder);
    // ResultStreamError when measuring it failed (the file stays open until CloseFile);
    // ResultOutOfBounds when it holds 4 GiB or more (it is closed again).
    [[nodiscard]] bool OpenFile(const char* name) override;
    // A monitor attached after a successful OpenFile is started once, with the file size as the
    // total; the reads never advance it.
    void AttachMonitor(void* object) override;
    [[nodiscard]] bool HasFailed() override;
    [[nodiscard]] hqresult GetStatus() override;
    void CloseFile() override;

    // Reads count bytes into buffer. With a null buffer, moves forward by count bytes instead and
    // answers true, also past the end of the file (the next read then answers false); the
    // distance is unsigned, so a skip never moves backwards.
    [[nodiscard]] bool ReadBytes(void* buffer, std::uint32_t count);
    // 4 bytes, IEEE 754 binary32.
    [[nodiscard]] bool ReadFloat(float& value);
    // 4 bytes, two's complement.
    [[nodiscard]] bool ReadInt(std::int32_t& value);
    // 4 bytes.
    [[nodiscard]] bool ReadUnsigned(std::uint32_t& value);
    // 8 bytes, IEEE 754 binary64.
    [[nodiscard]] bool ReadDouble(double& value);
    // Reads up to count bytes into buffer with one stream read and answers how many arrived
    // (fewer only at the end of the file or on a read error): the bulk form of the typed reads
    // for runs of elements, where the caller keeps the whole elements that arrived.
    std::uint32_t ReadUpTo(void* buffer, std::uint32_t count);
    // The bytes from the current position to the end of the open file (0 past the end or when
    // none is open): the most that runs of elements can still deliver.
    std::uint32_t BytesLeft();
    // Reads bytes one at a time into buffer until a NUL byte has been stored or max bytes have
    // been stored (max 0: no limit, the caller vouches for the room). True when it stopped at the
    // NUL or at max; false when the file ended first. No terminator is added when max stops it.
    [[nodiscard]] bool ReadString(char* buffer, std::uint32_t max);
    // The number of bytes from the current position up to, not including, the next NUL byte or
    // the end of the file; the position is left where it was.
    std::uint32_t MeasureString();

    // Size of the open file in bytes, as measured by OpenFile; 0 when none is open.
    std::uint32_t FileSize() const;

private:
    struct State;
    std::unique_ptr<State> state_;
};
