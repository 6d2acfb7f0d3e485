#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include "common/io/file_format.h"

// The writer of typed binary values: every value goes to the file as its bytes lie in memory,
// little-endian on every supported machine, with no alignment and no length prefix. A write
// reports nothing; a failure shows through HasFailed.
//
// The file is written beside its target and takes the target's place when it is closed whole
// (common/io/replacing_file.h), so that a save that fails half-way leaves the earlier file.
//
// Values are gathered in the writer's own buffer and handed to the file in runs of
// kBufferSize bytes: a mesh of millions of polygons is tens of millions of values, and each
// costs a bounds check and a copy here instead of a call into the file stream.
class CHqBinaryFormat : public CHqFileFormat {
public:
    static constexpr std::size_t kBufferSize = 256 * 1024;

    // Closed, with output off.
    CHqBinaryFormat();
    ~CHqBinaryFormat() override;
    CHqBinaryFormat(const CHqBinaryFormat&) = delete;
    CHqBinaryFormat& operator=(const CHqBinaryFormat&) = delete;

    // Calls CloseFile through the virtual table first. Output is on afterwards, whether or not the
    // file could be opened.
    [[nodiscard]] bool OpenFile(const char* name) override;
    void EnableOutput(bool on) override;
    // Pushes the buffered bytes to the file before answering, so that an error the stream would
    // only meet when writing out its buffer (a full disk) is reported here, not lost at close.
    [[nodiscard]] bool HasFailed() override;
    // Writes out the buffered bytes, closes the file and puts it in place, unless a write failed
    // or the file was dropped.
    void CloseFile() override;

    // Each writes one value while output is on and a file is open, and does nothing otherwise.
    // 4 bytes, two's complement.
    virtual void WriteInt32(std::int32_t value) { Put(&value, sizeof value); }
    // 4 bytes.
    virtual void WriteUInt32(std::uint32_t value) { Put(&value, sizeof value); }
    // 8 bytes, IEEE 754 binary64.
    virtual void WriteDouble(double value) { Put(&value, sizeof value); }
    // 4 bytes, IEEE 754 binary32.
    virtual void WriteFloat(float value) { Put(&value, sizeof value); }
    // The text's bytes and one 0 byte; a null or empty text writes the 0 byte alone.
    virtual void WriteCString(const char* text);
    // The string's characters up to its first NUL and one 0 byte, through WriteCString.
    virtual void WriteString(const std::string& text);

    // Writes size bytes as they lie in memory, under the same rules as the primitives: the
    // writer's array primitive, so that a block of a million values that the caller has already
    // laid out as the file stores them is one call rather than a million.
    void WriteBytes(const void* bytes, std::size_t size) {
        if (size != 0) {
            Put(bytes, size);
        }
    }

private:
    // The common case inline: room in the buffer while writes are taken. limit_ equals next_
    // whenever writes are dropped (output off, no file, a failed write), so that one comparison
    // covers every case and the rest goes to PutSlowly.
    void Put(const void* bytes, std::size_t size) {
        if (std::size_t(limit_ - next_) >= size) {
            std::memcpy(next_, bytes, size);
            next_ += size;
            return;
        }
        PutSlowly(bytes, size);
    }
    void PutSlowly(const void* bytes, std::size_t size);
    // Hands the buffered bytes to the file; false, with the writer failed, when the file took
    // fewer.
    [[nodiscard]] bool FlushBuffer();
    // Sets limit_ from the output switch, the open file and the failure.
    void UpdateLimit();

    struct State;
    std::unique_ptr<State> state_;
    char* next_ = nullptr;
    char* limit_ = nullptr;
};
