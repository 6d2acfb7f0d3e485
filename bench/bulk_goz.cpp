/*
 * Moves a whole GoZMesh from or to a GoZ file, block by block. BulkReadGoZ checks the file header,
 * then takes block headers in turn until the end block, and ReadRun puts each payload it knows
 * straight into one vector. FlipYZ and MirrorV then turn just the newly read values to host
 * orientation in place. BulkWriteGoZ runs the same conversions on copies, so the caller's mesh
 * stays as it was, and puts the blocks out in a fixed order that closes with the end block.
 */
#include "bench/bulk_goz.h"

#include "common/io/owned_file.h"
#include "common/io/quoted.h"
#include "extra/quillet/goz_format.h"

#include <cstdio>
#include <cstring>

namespace hqbench {

namespace {

// y and z of n points change sign between host and file.
void FlipYZ(float* points, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) {
        points[3 * i + 1] = GoZFlipSign(points[3 * i + 1]);
        points[3 * i + 2] = GoZFlipSign(points[3 * i + 2]);
    }
}

// count is the number of floats, not of pairs; starting at 1 in steps of 2 visits just the v of
// each pair.
void MirrorV(float* uvs, std::size_t count) {
    for (std::size_t i = 1; i < count; i += 2) {
        uvs[i] = GoZMirrorV(uvs[i]);
    }
}

// Appends count elements of width floats or ints to list with one fread; false on a short read.
template <class T>
bool ReadRun(std::FILE* file, std::vector<T>& list, std::uint64_t elements, std::size_t width,
             std::uint64_t left) {
    // The size is worked out in 64 bits and compared before the resize, so a wrong count cannot
    // ask for a huge allocation: 1000 points need 1000 * 3 * 4 = 12000 bytes, and with 11999 left
    // the list is not touched.
    const std::uint64_t bytes = elements * width * sizeof(T);
    if (bytes > left) {
        return false; // the count promises more than the file holds
    }
    // New elements go after those already in the list, so blocks of one kind add up unless the
    // caller clears the list first.
    const std::size_t first = list.size();
    list.resize(first + std::size_t(elements * width));
    return std::fread(list.data() + first, 1, std::size_t(bytes), file) == bytes;
}

} // namespace

bool BulkReadGoZ(const std::string& path, GoZMesh& mesh, std::string& error) {
    // The mesh is emptied even when the file cannot be opened, and after a later failure it keeps
    // what was read so far.
    mesh = GoZMesh();
    OwnedFile file(std::fopen(path.c_str(), "rb"));
    if (!file) {
        error = Quoted(path) + ": cannot be opened";
        return false;
    }
    std::fseek(file.get(), 0, SEEK_END);
    const long size = std::ftell(file.get());
    std::fseek(file.get(), 0, SEEK_SET);
    char header[kGoZFileHeaderSize];
    // If ftell fails, size is -1 and the first test rejects the file. Of the header text only the
    // magic is compared.
    if (size < long(kGoZFileHeaderSize) ||
        std::fread(header, 1, kGoZFileHeaderSize, file.get()) != kGoZFileHeaderSize ||
        std::memcmp(header, kGoZMagic, kGoZMagicSize) != 0) {
        error = Quoted(path) + ": not a GoZ file";
        return false;
    }
    for (;;) {
        const std::uint64_t at = std::uint64_t(std::ftell(file.get()));
        GoZBlockHeader block;
        if (std::fread(&block, 1, sizeof block, file.get()) != sizeof block) {
            error = Quoted(path) + ": no end block";
            return false;
        }
        // A whole block header has been read by now, so at + sizeof block is no more than size and
        // the unsigned subtraction does not wrap.
        const std::uint64_t left = std::uint64_t(size) - at - sizeof block;
        bool read = true;
        switch (block.identifier) {
        case kGoZEndBlock:
            return true;
        case kGoZPointsBlock: {
            // Flipping starts at the first new point; a second points block would otherwise flip
            // the points of the first one again.
            const std::size_t first = mesh.points.size();
            read = ReadRun(file.get(), mesh.points, block.count, 3, left);
            if (read) {
                FlipYZ(mesh.points.data() + first, block.count);
            }
            break;
        }
        case kGoZPolygonsBlock:
            read = ReadRun(file.get(), mesh.polygons, block.count, 4, left);
            break;
        case kGoZPolypaintBlock:
            // A later block of colours, masks or groups replaces the earlier one, while points,
            // polygons and UVs are appended.
            mesh.colours.clear();
            read = ReadRun(file.get(), mesh.colours, block.count, 4, left);
            break;
        case kGoZMaskBlock:
            mesh.masks.clear();
            read = ReadRun(file.get(), mesh.masks, block.count, 1, left);
            break;
        case kGoZPolygroupsBlock:
            mesh.groups.clear();
            read = ReadRun(file.get(), mesh.groups, block.count, 1, left);
            break;
        case kGoZObjectNameBlock: {
            std::vector<char> text;
            // A length below the header's own size would wrap round in the subtraction, so it is
            // treated as a block cut short.
            read = block.length >= kGoZBlockHeaderSize &&
                   ReadRun(file.get(), text, block.length - kGoZBlockHeaderSize, 1, left);
            if (read) {
                mesh.name.assign(text.data(), strnlen(text.data(), text.size()));
            }
            break;
        }
        case kGoZUvsBlock: {
            const std::size_t first = mesh.uvs.size();
            read = ReadRun(file.get(), mesh.uvs, std::uint64_t(block.count) * 4, 2, left);
            if (read) {
                MirrorV(mesh.uvs.data() + first, mesh.uvs.size() - first);
            }
            break;
        }
        default:
            // An unknown block is stepped over by its length alone. A seek past the end of the
            // file can succeed, and then the next header read reports the missing end block.
            read = block.length >= kGoZBlockHeaderSize &&
                   std::fseek(file.get(), long(block.length - kGoZBlockHeaderSize), SEEK_CUR) == 0;
            break;
        }
        if (!read) {
            error = Quoted(path) + ": block " + std::to_string(block.identifier) + " at offset " +
                    std::to_string(at) + " is cut short";
            return false;
        }
    }
}

namespace {

bool WriteBlock(std::FILE* file, std::uint32_t identifier, std::size_t count,
                std::size_t elementSize, const void* payload) {
    // The stored length includes the block header: two points of 12 bytes give kGoZBlockHeaderSize
    // + 24.
    const std::uint64_t length = kGoZBlockHeaderSize + std::uint64_t(count) * elementSize;
    const GoZBlockHeader block{identifier, std::uint32_t(length), std::uint32_t(count), 0.0f};
    if (std::fwrite(&block, 1, sizeof block, file) != sizeof block) {
        return false;
    }
    const std::size_t bytes = count * elementSize;
    return bytes == 0 || std::fwrite(payload, 1, bytes, file) == bytes;
}

} // namespace

bool BulkWriteGoZ(const std::string& path, const GoZMesh& mesh, std::string& error) {
    OwnedFile file(std::fopen(path.c_str(), "wb"));
    if (!file) {
        error = Quoted(path) + ": cannot be created";
        return false;
    }
    // The conversions to file orientation go into one staging copy per block.
    std::vector<float> points(mesh.points);
    FlipYZ(points.data(), mesh.PointCount());
    bool written =
        std::fwrite(kGoZHeaderText, 1, kGoZFileHeaderSize, file.get()) == kGoZFileHeaderSize;
    if (written && !mesh.name.empty()) {
        // The length also counts the closing NUL, so the name "Grid" takes 5 bytes after the block
        // header.
        const GoZBlockHeader name{kGoZObjectNameBlock,
                                  std::uint32_t(kGoZBlockHeaderSize + mesh.name.size() + 1), 1,
                                  0.0f};
        written = std::fwrite(&name, 1, sizeof name, file.get()) == sizeof name &&
                  std::fwrite(mesh.name.c_str(), 1, mesh.name.size() + 1, file.get()) ==
                      mesh.name.size() + 1;
    }
    written =
        written && WriteBlock(file.get(), kGoZPointsBlock, mesh.PointCount(), 12, points.data()) &&
        WriteBlock(file.get(), kGoZPolygonsBlock, mesh.PolygonCount(), 16, mesh.polygons.data());
    // UVs are stored per polygon, 8 floats or 32 bytes each. A list of another size is left out
    // and the write still succeeds.
    if (written && !mesh.uvs.empty() && mesh.uvs.size() == mesh.PolygonCount() * 8) {
        std::vector<float> uvs(mesh.uvs);
        MirrorV(uvs.data(), uvs.size());
        written = WriteBlock(file.get(), kGoZUvsBlock, mesh.PolygonCount(), 32, uvs.data());
    }
    if (written && !mesh.colours.empty()) {
        written = WriteBlock(file.get(), kGoZPolypaintBlock, mesh.colours.size() / 4, 4,
                             mesh.colours.data());
    }
    if (written && !mesh.masks.empty()) {
        written = WriteBlock(file.get(), kGoZMaskBlock, mesh.masks.size(), 2, mesh.masks.data());
    }
    if (written && !mesh.groups.empty()) {
        written =
            WriteBlock(file.get(), kGoZPolygroupsBlock, mesh.groups.size(), 2, mesh.groups.data());
    }
    const GoZBlockHeader end{kGoZEndBlock, kGoZBlockHeaderSize, 1, 0.0f};
    written = written && std::fwrite(&end, 1, sizeof end, file.get()) == sizeof end;
    // Closing comes before the test of written, so the file is closed after a failed write too.
    // Buffered bytes may reach the disk only here, which makes a failed close a failed write.
    written = std::fclose(file.release()) == 0 && written;
    if (!written) {
        error = Quoted(path) + ": cannot be written";
    }
    return written;
}

} // namespace hqbench
