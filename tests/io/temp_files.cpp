/*
 * Gives a test a folder under the system's temporary directory, created by the constructor and
 * deleted by the destructor, plus helpers that turn files and texts into byte vectors for
 * comparison.
 */
#include "tests/io/temp_files.h"

#include <algorithm>
#include <atomic>
#include <fstream>
#include <iterator>
#include <random>

namespace fs = std::filesystem;

TempFolder::TempFolder() {
    // Shared by all instances in the process, so two folders get different names even if the
    // random seed repeats.
    static std::atomic<unsigned> serial{0};
    std::random_device seed;
    const std::string name =
        "hq-io-" + std::to_string(seed()) + "-" + std::to_string(serial.fetch_add(1));
    folder_ = fs::temp_directory_path() / name;
    fs::create_directories(folder_);
}

TempFolder::~TempFolder() {
    // The error_code overload reports a failed removal here instead of throwing out of the
    // destructor.
    std::error_code ignored;
    fs::remove_all(folder_, ignored);
}

std::string TempFolder::Path(const std::string& name) const {
    return (folder_ / name).string();
}

std::string TempFolder::Write(const std::string& name,
                              const std::vector<std::uint8_t>& bytes) const {
    const std::string path = Path(name);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    // The stream's destructor flushes and closes the file before the caller can open the path.
    return path;
}

std::vector<std::string> TempFolder::Names() const {
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder_)) {
        names.push_back(entry.path().filename().string());
    }
    // Directory iteration order is unspecified; sorting makes comparisons repeatable.
    std::sort(names.begin(), names.end());
    return names;
}

std::vector<std::uint8_t> ReadFileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in),
                                     std::istreambuf_iterator<char>());
}

std::vector<std::uint8_t> TextBytes(const std::string& text) {
    return std::vector<std::uint8_t>(text.begin(), text.end());
}
