/*
 * One folder and one path serve the object's whole life: construction creates the folder, each
 * write truncates the same file, and destruction removes both.
 */
#include "fuzz/fuzz_file.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include <unistd.h>

FuzzFile::FuzzFile(const std::string& name) {
    std::string pattern = (std::filesystem::temp_directory_path() / "hq-fuzz-XXXXXX").string();
    // Fills in the X's in place, so pattern then holds the real folder name.
    if (mkdtemp(pattern.data()) == nullptr) {
        std::perror("hq fuzz: cannot make a temporary folder");
        std::abort();
    }
    folder_ = pattern;
    path_ = folder_ + "/" + name;
}

FuzzFile::~FuzzFile() {
    std::error_code ignored;
    // The error_code form reports failure without throwing a filesystem error out of the
    // destructor.
    std::filesystem::remove_all(folder_, ignored);
}

const std::string& FuzzFile::Write(const std::uint8_t* data, std::size_t size) const {
    std::FILE* file = std::fopen(path_.c_str(), "wb");
    bool written = file != nullptr && (size == 0 || std::fwrite(data, 1, size, file) == size);
    // Buffered bytes may reach the disk only here, so a full disk can first show at close.
    if (file != nullptr && std::fclose(file) != 0) {
        written = false;
    }
    if (!written) {
        std::fprintf(stderr, "hq fuzz: cannot write \"%s\"\n", path_.c_str());
        std::abort();
    }
    return path_;
}
