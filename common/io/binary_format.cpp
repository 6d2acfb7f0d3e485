#include "common/io/binary_format.h"

#include <cstring>

#include "common/io/file_stream.h"

static_assert(sizeof(float) == 4 && sizeof(double) == 8, "the file holds IEEE 754 values");

struct CHqBinaryFormat::State {
    std::string name;
    // Created by OpenFile, destroyed (flushed and closed) by CloseFile.
    std::unique_ptr<CHqFileStream> stream;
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

bool CHqBinaryFormat::OpenFile(const char* name) {
    CloseFile();
    state_->name = name != nullptr ? name : "";
    fileName = state_->name.c_str();
    state_->stream.reset(new CHqFileStream);
    state_->outputEnabled = true;
    state_->open = state_->stream->Open(fileName, std::ios::out | std::ios::trunc);
    state_->failed = !state_->open;
    return !state_->failed;
}

void CHqBinaryFormat::EnableOutput(bool on) {
    state_->outputEnabled = on;
}

bool CHqBinaryFormat::HasFailed() {
    if (!state_->stream || state_->failed)
        return true;
    if (!state_->stream->Buffer().Flush())
        state_->failed = true;
    return state_->failed;
}

void CHqBinaryFormat::CloseFile() {
    state_->name.clear();
    if (fileName != nullptr)
        fileName = state_->name.c_str();
    state_->stream.reset();
    state_->open = false;
    state_->failed = false;
}

void CHqBinaryFormat::Put(const void* bytes, std::size_t size) {
    if (!state_->outputEnabled || !state_->open)
        return;
    const auto written =
        state_->stream->Buffer().Write(static_cast<const char*>(bytes), std::streamsize(size));
    if (written != std::streamsize(size))
        state_->failed = true;
}

void CHqBinaryFormat::WriteInt32(std::int32_t value) {
    Put(&value, sizeof value);
}

void CHqBinaryFormat::WriteUInt32(std::uint32_t value) {
    Put(&value, sizeof value);
}

void CHqBinaryFormat::WriteDouble(double value) {
    Put(&value, sizeof value);
}

void CHqBinaryFormat::WriteFloat(float value) {
    Put(&value, sizeof value);
}

void CHqBinaryFormat::WriteCString(const char* text) {
    if (text == nullptr)
        text = "";
    Put(text, std::strlen(text) + 1);
}

void CHqBinaryFormat::WriteString(const std::string& text) {
    WriteCString(text.c_str());
}
