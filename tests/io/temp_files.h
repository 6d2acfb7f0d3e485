#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

// A folder of its own for one test, removed with everything in it when the test ends.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    // The path of a file in the folder (not created).
    std::string Path(const std::string& name) const;
    // Creates the file with exactly these bytes and answers its path.
    std::string Write(const std::string& name, const std::vector<std::uint8_t>& bytes) const;
    // The names of what the folder holds, sorted: a failed save must leave no file of its own.
    std::vector<std::string> Names() const;
    const std::filesystem::path& Folder() const { return folder_; }

private:
    std::filesystem::path folder_;
};

// The bytes of a file; empty when it cannot be read.
std::vector<std::uint8_t> ReadFileBytes(const std::string& path);

// Bytes from a text, without its terminator.
std::vector<std::uint8_t> TextBytes(const std::string& text);
