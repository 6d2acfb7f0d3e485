#include "common/io/binary_parser.h"

#include <string>

#include "common/io/file_stream.h"
#include "common/object/user_services.h"

struct CHqBinaryParser::State {
    std::string path;
    CHqFileStream file;
    CHqUser_Monitor monitor;
    hqresult status = ResultNoValue;
    std::uint32_t fileSize = 0;
    bool monitorPending = false;
};

CHqBinaryParser::CHqBinaryParser() : state_(new State) {}

CHqBinaryParser::~CHqBinaryParser() {
    CHqBinaryParser::CloseFile();
}

bool CHqBinaryParser::OpenFile(const char* name) {
    CloseFile();
    State& s = *state_;
    s.path = name != nullptr ? name : "";
    fileName = s.path.c_str();
    if (!s.file.Open(fileName, std::ios::in)) {
        s.status = ResultNotFound;
        return false;
    }
    CHqFileBuffer& buffer = s.file.Buffer();
    const std::streamoff end = buffer.pubseekoff(0, std::ios::end, std::ios::in);
    const std::streamoff start = buffer.pubseekoff(0, std::ios::beg, std::ios::in);
    if (end < 0 || start != 0) {
        s.status = ResultStreamError;
        return false;
    }
    // Some systems open a folder like a file; its size is then meaningless and no byte of it can
    // be read. Such a name cannot be opened as a file.
    if (end > 0 && buffer.Peek() == CHqFileBuffer::traits_type::eof()) {
        (void)s.file.Close(); // nothing was read that a failed close could lose
        s.status = ResultNotFound;
        return false;
    }
    if (end > std::streamoff(UINT32_MAX)) {
        (void)s.file.Close(); // nothing was read that a failed close could lose
        s.status = ResultOutOfBounds;
        return false;
    }
    s.fileSize = std::uint32_t(end);
    s.monitorPending = true;
    s.status = ResultOk;
    return true;
}

void CHqBinaryParser::AttachMonitor(void* object) {
    State& s = *state_;
    if (s.monitor.Set(object) && s.monitorPending) {
        s.monitorPending = false;
        // The monitor only shows progress; a monitor that will not start does not stop the load.
        (void)s.monitor.Initialize(s.fileSize);
    }
}

bool CHqBinaryParser::HasFailed() {
    return HqFailed(state_->status);
}

hqresult CHqBinaryParser::GetStatus() {
    return state_->status;
}

void CHqBinaryParser::CloseFile() {
    State& s = *state_;
    s.status = ResultNoValue;
    s.path.clear();
    if (fileName != nullptr) {
        fileName = s.path.c_str();
    }
    s.monitor.Clear();
    s.monitorPending = false;
    s.fileSize = 0;
    (void)s.file.Close(); // a reader loses nothing when a close fails
}

bool CHqBinaryParser::ReadBytes(void* buffer, std::uint32_t count) {
    CHqFileBuffer& file = state_->file.Buffer();
    if (buffer == nullptr) {
        // A 64-bit offset from an unsigned count: a block length of 2^31 or more moves forward
        // like any other, never back to an earlier block.
        (void)file.pubseekoff(std::streamoff(count), std::ios::cur, std::ios::in);
        return true;
    }
    return file.Read(static_cast<char*>(buffer), std::streamsize(count)) == std::streamsize(count);
}

bool CHqBinaryParser::ReadFloat(float& value) {
    static_assert(sizeof value == 4, "IEEE 754 binary32");
    return state_->file.Buffer().Read(reinterpret_cast<char*>(&value), 4) == 4;
}

bool CHqBinaryParser::ReadInt(std::int32_t& value) {
    return state_->file.Buffer().Read(reinterpret_cast<char*>(&value), 4) == 4;
}

bool CHqBinaryParser::ReadUnsigned(std::uint32_t& value) {
    return state_->file.Buffer().Read(reinterpret_cast<char*>(&value), 4) == 4;
}

bool CHqBinaryParser::ReadDouble(double& value) {
    static_assert(sizeof value == 8, "IEEE 754 binary64");
    return state_->file.Buffer().Read(reinterpret_cast<char*>(&value), 8) == 8;
}

std::uint32_t CHqBinaryParser::ReadUpTo(void* buffer, std::uint32_t count) {
    const std::streamsize got =
        state_->file.Buffer().Read(static_cast<char*>(buffer), std::streamsize(count));
    return got > 0 ? std::uint32_t(got) : 0;
}

std::uint32_t CHqBinaryParser::BytesLeft() {
    State& s = *state_;
    if (!s.file.IsOpen()) {
        return 0;
    }
    const std::streamoff at = s.file.Buffer().pubseekoff(0, std::ios::cur, std::ios::in);
    if (at < 0 || at >= std::streamoff(s.fileSize)) {
        return 0;
    }
    return std::uint32_t(std::streamoff(s.fileSize) - at);
}

bool CHqBinaryParser::ReadString(char* buffer, std::uint32_t max) {
    CHqFileBuffer& file = state_->file.Buffer();
    for (std::uint32_t stored = 0; max == 0 || stored < max; ++stored) {
        const int c = file.Next();
        if (c == CHqFileBuffer::traits_type::eof()) {
            return false;
        }
        buffer[stored] = char(c);
        if (c == 0) {
            return true;
        }
    }
    return true;
}

std::uint32_t CHqBinaryParser::MeasureString() {
    CHqFileBuffer& file = state_->file.Buffer();
    const std::streampos start = file.pubseekoff(0, std::ios::cur, std::ios::in);
    std::uint32_t count = 0;
    for (;;) {
        const int c = file.Next();
        if (c == CHqFileBuffer::traits_type::eof() || c == 0) {
            break;
        }
        ++count;
    }
    if (start != std::streampos(-1)) {
        file.pubseekpos(start, std::ios::in);
    }
    return count;
}

std::uint32_t CHqBinaryParser::FileSize() const {
    return state_->fileSize;
}
