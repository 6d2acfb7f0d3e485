#include "common/io/binary_format.h"

#include "common/io/replacing_file.h"

static_assert(sizeof(float) == 4 && sizeof(double) == 8, "the file holds IEEE 754 values");

struct CHqBinaryFormat::State {
    std::string name;
    // Opened by OpenFile, put in place or removed by CloseFile.
    CHqReplacingFile file;
    // OpenFile has run since the last CloseFile: HasFailed answers for that file, even when it
    // could not be opened.
    bool started = false;
    // The writer's buffer, made by the first OpenFile and kept for later files.
    std::unique_ptr<char[]> buffer;
    bool outputEnabled = false;
    // The file is open; kept here so that a write of each value does not ask the file again.
    bool open = false;
    // A write or a flush failed since the file was opened.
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
    if (!state_->buffer) {
        state_->buffer.reset(new char[kBufferSize]);
    }
    next_ = state_->buffer.get();
    dropOnClose = false;
    keptOnClose = false;
    state_->started = true;
    state_->outputEnabled = true;
    state_->open = state_->file.Open(state_->name);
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
    if (size != 0 && state_->open && !state_->failed && !state_->file.Write(start, size)) {
        state_->failed = true;
    }
    UpdateLimit();
    return !state_->failed;
}

bool CHqBinaryFormat::HasFailed() {
    if (!state_->started) {
        return true;
    }
    if (!FlushBuffer()) {
        return true;
    }
    if (!state_->file.Flush()) {
        state_->failed = true;
        UpdateLimit();
    }
    return state_->failed;
}

void CHqBinaryFormat::CloseFile() {
    if (state_->open) {
        // A failed write has already made the save fail; the file goes with it.
        if (FlushBuffer() && !dropOnClose) {
            keptOnClose = state_->file.Commit();
        } else {
            keptOnClose = false;
        }
        state_->file.Discard();
    }
    state_->name.clear();
    if (fileName != nullptr) {
        fileName = state_->name.c_str();
    }
    state_->started = false;
    state_->open = false;
    state_->failed = false;
    next_ = state_->buffer.get();
    limit_ = next_;
}

void CHqBinaryFormat::PutSlowly(const void* bytes, std::size_t size) {
    if (!state_->outputEnabled || !state_->open || state_->failed) {
        return;
    }
    if (!FlushBuffer()) {
        return;
    }
    if (size < kBufferSize) {
        std::memcpy(next_, bytes, size);
        next_ += size;
        return;
    }
    // A run larger than the buffer goes to the file as it is, without a copy here.
    if (!state_->file.Write(bytes, size)) {
        state_->failed = true;
        UpdateLimit();
    }
}

void CHqBinaryFormat::WriteCString(const char* text) {
    if (text == nullptr) {
        text = "";
    }
    Put(text, std::strlen(text) + 1);
}

void CHqBinaryFormat::WriteString(const std::string& text) {
    WriteCString(text.c_str());
}
