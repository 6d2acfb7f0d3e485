#include "common/io/binary_format.h"

#include "common/io/file_stream.h"

static_assert(sizeof(float) == 4 && sizeof(double) == 8, "the file holds IEEE 754 values");

struct CHqBinaryFormat::State {
    std::string name;
    // Created by OpenFile, destroyed (flushed and closed) by CloseFile.
    std::unique_ptr<CHqFileStream> stream;
    // The writer's buffer, made by the first OpenFile and kept for later files.
    std::unique_ptr<char[]> buffer;
    bool outputEnabled = false;
    // The stream opened its file; kept here so that a write of each value does not ask the file
    // buffer again (the stream stays open until CloseFile destroys it).
    bool open = false;
    // A write or a flush failed since the file was opened; the file buffer itself keeps no such
    // condition, so it is kept here.
    bool failed = false;
};

CHqBinaryFormat::CHqBinaryFormat() : state_(new State) {}

CHqBinaryFormat::~CHqBinaryFormat() {
    CHqBinaryFormat::CloseFile();
}

void CHqBinaryFormat::UpdateLimit() {
    const bool taking = state_->outputEnabled && state_->open && !state_->failed;
    limit_ = taking ? state_->buffer.get() + kBufferSize : next_;
}

bool CHqBinaryFormat::OpenFile(const char* name) {
    CloseFile();
    state_->name = name != nullptr ? name : "";
    fileName = state_->name.c_str();
    if (!state_->buffer)
        state_->buffer.reset(new char[kBufferSize]);
    next_ = state_->buffer.get();
    state_->stream.reset(new CHqFileStream);
    state_->outputEnabled = true;
    state_->open = state_->stream->Open(fileName, std::ios::out | std::ios::trunc);
    state_->failed = !state_->open;
    UpdateLimit();
    return !state_->failed;
}

void CHqBinaryFormat::EnableOutput(bool on) {
    state_->outputEnabled = on;
    // Bytes already buffered were written while output was on; they stay for the file.
    UpdateLimit();
}

bool CHqBinaryFormat::FlushBuffer() {
    char* const start = state_->buffer.get();
    const std::size_t size = std::size_t(next_ - start);
    next_ = start;
    if (size != 0 && state_->open && !state_->failed &&
        state_->stream->Buffer().Write(start, std::streamsize(size)) != std::streamsize(size))
        state_->failed = true;
    UpdateLimit();
    return !state_->failed;
}

bool CHqBinaryFormat::HasFailed() {
    if (!state_->stream)
        return true;
    if (!FlushBuffer())
        return true;
    if (!state_->stream->Buffer().Flush()) {
        state_->failed = true;
        UpdateLimit();
    }
    return state_->failed;
}

void CHqBinaryFormat::CloseFile() {
    if (state_->stream)
        (void)FlushBuffer();
    state_->name.clear();
    if (fileName != nullptr)
        fileName = state_->name.c_str();
    state_->stream.reset();
    state_->open = false;
    state_->failed = false;
    next_ = state_->buffer.get();
    limit_ = next_;
}

void CHqBinaryFormat::PutSlowly(const void* bytes, std::size_t size) {
    if (!state_->outputEnabled || !state_->open || state_->failed)
        return;
    if (!FlushBuffer())
        return;
    if (size < kBufferSize) {
        std::memcpy(next_, bytes, size);
        next_ += size;
        return;
    }
    // A run larger than the buffer goes to the file stream as it is, without a copy here.
    if (state_->stream->Buffer().Write(static_cast<const char*>(bytes), std::streamsize(size)) !=
        std::streamsize(size)) {
        state_->failed = true;
        UpdateLimit();
    }
}

void CHqBinaryFormat::WriteCString(const char* text) {
    if (text == nullptr)
        text = "";
    Put(text, std::strlen(text) + 1);
}

void CHqBinaryFormat::WriteString(const std::string& text) {
    WriteCString(text.c_str());
}
