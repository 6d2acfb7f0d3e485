/*
 * Builds a small GoZ public folder on disk and the bytes of the GoZ files to put in it. The
 * constructor makes both folders first, because the streams that write files later make no folder.
 * A test composes a mesh with SubtoolBytes, stores it with AddSubtool, and passes the line it
 * returns, with a line end added, to WriteList. Files are read and written in binary mode, so that
 * tests can compare them byte for byte.
 */
#include "tests/goz_exchange/public_folder_fixture.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace fs = std::filesystem;

namespace {

// Lowest byte first, whatever the machine's own order: 20001, or 0x4E21, gives 21 4E 00 00.
void Put32(std::vector<std::uint8_t>& bytes, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        bytes.push_back(std::uint8_t(value >> (8 * i)));
    }
}

// Copies the bits rather than converting the value, so 0.5f is not cut to 0 and -0.0f keeps its
// sign.
void PutFloat(std::vector<std::uint8_t>& bytes, float value) {
    std::uint32_t bits;
    static_assert(sizeof bits == sizeof value);
    std::memcpy(&bits, &value, sizeof bits);
    Put32(bytes, bits);
}

// The size written counts the 16 bytes of the header too: "GoZMesh_Head" with its NUL is a payload
// of 13, so 29 is written. The caller must then append exactly that payload.
void PutBlockHeader(std::vector<std::uint8_t>& bytes, std::uint32_t id, std::size_t payload,
                    std::uint32_t count, float value = 0.0f) {
    Put32(bytes, id);
    Put32(bytes, std::uint32_t(16 + payload));
    Put32(bytes, count);
    PutFloat(bytes, value);
}

} // namespace

PublicFolderFixture::PublicFolderFixture() : root_(temp_.Path("Pixologic")) {
    fs::create_directories(Below("GoZBrush"));
    fs::create_directories(Below("GoZProjects/Default"));
}

std::string PublicFolderFixture::ProjectFile(const std::string& name) const {
    return Below("GoZProjects/Default/" + name);
}

std::string PublicFolderFixture::AddSubtool(const std::string& name,
                                            const std::vector<std::uint8_t>& bytes) const {
    std::ofstream out(ProjectFile(name + ".GoZ"), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return ListedLine(name);
}

void PublicFolderFixture::WriteList(const std::string& text) const {
    WriteText(ListPath(), text);
}

std::vector<std::string> PublicFolderFixture::ProjectFiles() const {
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(Below("GoZProjects/Default"))) {
        names.push_back(entry.path().filename().string());
    }
    // A directory is iterated in no set order, so the names are sorted to compare with a fixed
    // list.
    std::sort(names.begin(), names.end());
    return names;
}

std::vector<std::uint8_t> SubtoolBytes(const std::string& objectName, std::size_t quads,
                                       const std::vector<SubtoolMap>& maps) {
    // The header and the signs of zero as the module's saver writes them, so that a file sent
    // back has the bytes of the file that came in.
    const std::string header = "GoZb 1.0 ZBrush GoZ Binary tesk";
    std::vector<std::uint8_t> bytes(header.begin(), header.end());
    bytes.push_back(0);
    PutBlockHeader(bytes, 1, objectName.size() + 1, 1);
    bytes.insert(bytes.end(), objectName.begin(), objectName.end());
    bytes.push_back(0);
    // A strip of quads shares its edges, so it needs one pair of points more than it has quads: 2
    // quads take 6 points.
    const std::uint32_t points = std::uint32_t(2 * (quads + 1));
    PutBlockHeader(bytes, 10001, 12 * std::size_t(points), points);
    for (std::uint32_t i = 0; i < points; ++i) {
        PutFloat(bytes, float(i / 2));
        PutFloat(bytes, i % 2 == 0 ? -0.0f : 1.0f);
        PutFloat(bytes, 0.5f);
    }
    PutBlockHeader(bytes, 20001, 16 * quads, std::uint32_t(quads));
    for (std::uint32_t q = 0; q < quads; ++q) {
        // Runs around the quad, not across it: quad 0 is 0, 2, 3, 1 and quad 1 is 2, 4, 5, 3.
        for (std::uint32_t corner : {2 * q, 2 * q + 2, 2 * q + 3, 2 * q + 1}) {
            Put32(bytes, corner);
        }
    }
    for (const SubtoolMap& map : maps) {
        PutBlockHeader(bytes, map.block, map.file.size() + 1, 1, map.value);
        bytes.insert(bytes.end(), map.file.begin(), map.file.end());
        bytes.push_back(0);
    }
    PutBlockHeader(bytes, 0, 0, 1);
    return bytes;
}

std::string ListedLine(const std::string& name) {
    return "C:\\Users\\Public\\Pixologic\\GoZProjects\\Default\\" + name;
}

// A file that cannot be opened reads as empty text.
std::string FileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void WriteText(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}
