#pragma once

#include "tests/io/temp_files.h"

#include <cstdint>
#include <string>
#include <vector>

// A GoZ public folder tree in a test's own folder, as ZBrush leaves it: subtool files in
// GoZProjects/Default and the object list in GoZBrush.
class PublicFolderFixture {
public:
    PublicFolderFixture();

    const std::string& Root() const { return root_; }
    // A path below the root, with slashes.
    std::string Below(const std::string& path) const { return root_ + "/" + path; }
    std::string ProjectFile(const std::string& name) const;
    std::string ListPath() const { return Below("GoZBrush/GoZ_ObjectList.txt"); }

    // Writes GoZProjects/Default/<name>.GoZ and answers the line that lists it as ZBrush does,
    // below the Windows root.
    std::string AddSubtool(const std::string& name, const std::vector<std::uint8_t>& bytes) const;
    void WriteList(const std::string& text) const;
    // The files of the project folder, sorted.
    std::vector<std::string> ProjectFiles() const;

private:
    TempFolder temp_;
    std::string root_;
};

// A texture map block of a subtool: the block's identifier (a diffuse, normal or displacement
// map), the image file's name as ZBrush writes it, and the block's value (a displacement map's
// strength).
struct SubtoolMap {
    std::uint32_t block = 0;
    std::string file;
    float value = 0.0f;
};

// A GoZ file of a strip of quads with an object name, as ZBrush writes a subtool: the header, the
// name, points, polygons, the maps in the order given and the end block.
std::vector<std::uint8_t> SubtoolBytes(const std::string& objectName, std::size_t quads,
                                       const std::vector<SubtoolMap>& maps = {});

// The line that lists a subtool of that name below the Windows root.
std::string ListedLine(const std::string& name);

std::string FileText(const std::string& path);
void WriteText(const std::string& path, const std::string& text);
