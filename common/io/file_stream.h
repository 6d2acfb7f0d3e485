#pragma once

#include <cstdint>
#include <cstring>
#include <fstream>
#include <memory>

// The file buffer under the binary reader: a std::filebuf whose reads of a few bytes copy
// straight from its own buffer while it holds them, and go through the file buffer's ordinary
// calls otherwise. (The writer writes through a replacing file, common/io/replacing_file.h.) The
// file buffer throws when the system reports a read error (a folder opened as a file, a failing
// disk); these calls answer a short count or the end of the file instead, so that a read error is a
// short read like any other.
class CHqFileBuffer : public std::filebuf {
public:
    std::streamsize Read(char* bytes, std::streamsize count) {
        if (egptr() - gptr() >= count) {
            std::memcpy(bytes, gptr(), std::size_t(count));
            gbump(int(count));
            return count;
        }
        return ReadFromFile(bytes, count);
    }
    // The next byte, taken (Next) or left in place (Peek); traits_type::eof() at the end of the
    // file or on a read error.
    int Next() noexcept;
    int Peek() noexcept;

private:
    std::streamsize ReadFromFile(char* bytes, std::streamsize count) noexcept;
};

// The buffered file stream under the binary reader: a file buffer with 64 KiB of buffer.
// Per-value reads of a few bytes are the hot path of files with millions of polygons; the file
// buffer copies them from its buffer without taking a lock, where a locked fread per value costs
// about twice as much (see bench/stream_bench.cpp). It
// behaves the same on Linux and on Windows, whose C runtime has no unlocked fread.
class CHqFileStream {
public:
    static constexpr std::size_t kBufferSize = 64 * 1024;

    CHqFileStream();
    ~CHqFileStream();
    CHqFileStream(const CHqFileStream&) = delete;
    CHqFileStream& operator=(const CHqFileStream&) = delete;

    // Opens the file in binary mode with mode (std::ios::in); the name goes to the platform's file
    // open unchanged. False when it cannot be opened.
    [[nodiscard]] bool Open(const char* name, std::ios::openmode mode);
    [[nodiscard]] bool IsOpen() const { return file_.is_open(); }
    // Flushes and closes; false when the flush or the close failed. Nothing happens when no file
    // is open.
    [[nodiscard]] bool Close();

    // The stream's buffer: reads go straight to it.
    CHqFileBuffer& Buffer() { return file_; }

private:
    // Declared before the file so that it outlives the file's final flush.
    std::unique_ptr<char[]> storage_;
    CHqFileBuffer file_;
};
