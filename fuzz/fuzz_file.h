#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// The readers under test take a file name, so every input goes to disk first. Each process gets a
// folder of its own (several fuzzers may run side by side); the folder is removed at exit.
class FuzzFile {
public:
    // A file of that name in the process's folder; the name's extension matters to the host,
    // which picks a loader by pattern.
    explicit FuzzFile(const std::string& name);
    ~FuzzFile();
    FuzzFile(const FuzzFile&) = delete;
    FuzzFile& operator=(const FuzzFile&) = delete;

    // Replaces the file's content with exactly these bytes; aborts when the disk refuses, since a
    // run that tests a stale file proves nothing.
    const std::string& Write(const std::uint8_t* data, std::size_t size) const;
    const std::string& Path() const { return path_; }

private:
    std::string folder_;
    std::string path_;
};
