#include "common/io/file_stream.h"

CHqFileStream::CHqFileStream() : storage_(new char[kBufferSize]) {
    // The buffer must be given before the file is opened to take effect.
    file_.pubsetbuf(storage_.get(), std::streamsize(kBufferSize));
}

CHqFileStream::~CHqFileStream() = default;

bool CHqFileStream::Open(const char* name, std::ios::openmode mode) {
    Close();
    return file_.open(name, mode | std::ios::binary) != nullptr;
}

bool CHqFileStream::Close() {
    if (!file_.is_open())
        return true;
    return file_.close() != nullptr;
}
