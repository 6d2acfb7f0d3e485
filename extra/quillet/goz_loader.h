#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "common/loader/scene_loader.h"
#include "extra/quillet/goz_format.h"
#include "extra/quillet/goz_parser.h"
#include "extra/quillet/log_message.h"

// The GoZ loader server. It recognises a GoZ file by its magic, reads it block by block into the
// GoZ mesh it keeps (nothing reaches the scene before the end block), and at the end block builds
// one material group under the render item with up to three image maps, and one mesh item with
// its points, its polygons tagged "Default" and a UV map "Texture", and, when the file has them,
// a colour map "Polypaint", a weight map "Mask" and a group tag on each polygon.
//
// Reading rules beyond the block layout:
// - A short read anywhere ends the reading without an error; a mesh is built only when the end
//   block is read. The end block is recognised by its identifier alone, whatever its length.
// - A text or unknown block whose length is below the 16 header bytes ends the reading.
// - Of a text payload, only the first kGoZMaxTextPayload bytes are kept; the rest of the payload
//   is skipped. A payload without a NUL is a text of its full (kept) length.
// - Element counts are promises, not sizes: the lists grow only with what is actually read, and
//   the UV pair count (four per polygon) is taken in 64 bits so that a lying count ends in a short
//   read instead of wrapping around.
// - Polygon k takes UV pairs 4k to 4k + 3; a polygon beyond the stored pairs gets no UVs.
// - The colour, mask and group blocks hold one value per point or polygon, by index, applied at
//   the end block: values beyond the points or polygons built are ignored, and points or
//   polygons beyond the values get none. A later block of a kind replaces an earlier one. One
//   whose length is not exactly its header and count values says two different things about its
//   size: it is skipped by its length, and the values kept before it stay. A block of none of
//   them makes no map and no tag.
// - Every load starts from an empty kept mesh, also after a failed load on the same object.
class CGoZLoader : public CHqSceneLoader, public CGoZParser {
public:
    // The reader closed, the log bound to "io-status" on first use, the kept mesh empty.
    CGoZLoader();
    ~CGoZLoader() override;

    // The loader's own reader base.
    CHqFileParser* FileParser() override;
    // Prints "CGoZLoader::Recognize" to standard output, reads the 32-byte header and compares its
    // first four bytes, taken as a text, with "GoZb"; logs "GoZ recognized." on a match.
    [[nodiscard]] bool Recognize() override;
    // Logs "Loading a scene.", empties the kept mesh and consumes the file header; false when the
    // file is shorter than the header.
    [[nodiscard]] bool BeginParse() override;
    // Empties the kept mesh and logs "GoZ loading completed."; always true.
    [[nodiscard]] bool EndParse() override;
    // Reads one block; true asks for the next one. At the end block it builds the scene and
    // answers false. The status is never written: a short read ends the reading without an
    // error, and a failure of the build is raised by the builder; the argument is the framework
    // hook's slot for a loader that reports a failure without raising.
    [[nodiscard]] bool ParseStep(hqresult& status) override;

private:
    // Reads a text payload of a block of length bytes into text; false ends the reading (a short
    // read, or a length below the header size), leaving text as it was.
    [[nodiscard]] bool ReadText(std::uint32_t length, std::string& text);
    // Appends count elements of a points, polygons or UVs block to list, each passed through
    // convert; false on a short read, with the elements read completely before it kept.
    template <class T, class Convert>
    [[nodiscard]] bool ReadElements(std::vector<T>& list, std::uint64_t count, Convert convert);
    // Replaces list by the values of a colour, mask or group block of elements of size bytes;
    // false ends the reading (a short read, or a length below the header size).
    template <class T>
    [[nodiscard]] bool ReadValues(const GoZBlockHeader& header, std::vector<T>& list);
    // Turns the kept mesh into host items (at the end block).
    void BuildScene();
    // The colour and mask maps of the first pointCount points (at the end block).
    void BuildPointValues(std::size_t pointCount);
    void ResetKeptMesh();

    GoZLogMessage log;
    std::string diffuseMapFile;
    std::string normalMapFile;
    std::string displacementMapFile;
    std::string objectName;
    std::string materialName;
    double displacementStrength = 0.0;
    // Four point indices each, as stored; a negative index is an unused corner.
    std::vector<std::array<std::int32_t, 4>> polygons;
    std::uint32_t uvMapIndex = 0;
    bool meshPending = false;
    bool uvMapPending = false;
    // In host axes (y and z negated), in file order over all points blocks.
    std::vector<GoZPoint> points;
    // In host orientation (v mirrored), four per polygon.
    std::vector<std::array<float, 2>> uvs;
    std::uint32_t materialIndex = 0;
    // Point colours and masks and polygon groups as stored (a colour is blue, green, red and an
    // ignored byte).
    std::vector<std::array<std::uint8_t, 4>> colours;
    std::vector<std::uint16_t> masks;
    std::vector<std::uint16_t> groups;
    char textBuffer[kGoZMaxTextPayload];
};
