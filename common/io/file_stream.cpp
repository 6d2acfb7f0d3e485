#include "common/io/file_stream.h"

#include <exception>

std::streamsize CHqFileBuffer::ReadFromFile(char* bytes, std::streamsize count) noexcept {
    try {
        return sgetn(bytes, count);
    } catch (const std::exception&) {
        return 0;
    }
}

int CHqFileBuffer::Next() noexcept {
    try {
        return sbumpc();
    } catch (const std::exception&) {
        return traits_type::eof();
    }
}

int CHqFileBuffer::Peek() noexcept {
    try {
        return sgetc();
    } catch (const std::exception&) {
        return traits_type::eof();
    }
}

CHqFileStream::CHqFileStream() : storage_(new char[kBufferSize]) {
    // The buffer must be given before the file is opened to take effect.
    file_.pubsetbuf(storage_.get(), std::streamsize(kBufferSize));
}

CHqFileStream::~CHqFileStream() = default;

bool CHqFileStream::Open(const char* name, std::ios::openmode mode) {
    (void)Close(); // the file opened before is given up either way
    return file_.open(name, mode | std::ios::binary) != nullptr;
}

bool CHqFileStream::Close() {
    if (!file_.is_open()) {
        return true;
    }
    try {
        return file_.close() != nullptr;
    } catch (const std::exception&) {
        return false;
    }
}
