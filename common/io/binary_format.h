#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "common/io/file_format.h"

// The writer of typed binary values: every value goes to the file as its bytes lie in memory,
// little-endian on every supported machine, with no alignment and no length prefix. A write
// reports nothing; a failure shows through HasFailed.
class CHqBinaryFormat : public CHqFileFormat {
public:
    // Closed, with output off.
    CHqBinaryFormat();
    ~CHqBinaryFormat() override;
    CHqBinaryFormat(const CHqBinaryFormat&) = delete;
    CHqBinaryFormat& operator=(const CHqBinaryFormat&) = delete;

    // Calls CloseFile through the virtual table first. Output is on afterwards, whether or not the
    // file could be opened.
    bool OpenFile(const char* name) override;
    void EnableOutput(bool on) override;
    // Pushes the buffered bytes to the file before answering, so that an error the stream would
    // only meet when writing out its buffer (a full disk) is reported here, not lost at close.
    bool HasFailed() override;
    void CloseFile() override;

    // Each writes one value while output is on and a file is open, and does nothing otherwise.
    // 4 bytes, two's complement.
    virtual void WriteInt32(std::int32_t value);
    // 4 bytes.
    virtual void WriteUInt32(std::uint32_t value);
    // 8 bytes, IEEE 754 binary64.
    virtual void WriteDouble(double value);
    // 4 bytes, IEEE 754 binary32.
    virtual void WriteFloat(float value);
    // The text's bytes and one 0 byte; a null or empty text writes the 0 byte alone.
    virtual void WriteCString(const char* text);
    // The string's characters up to its first NUL and one 0 byte, through WriteCString.
    virtual void WriteString(const std::string& text);

private:
    void Put(const void* bytes, std::size_t size);

    struct State;
    std::unique_ptr<State> state_;
};
