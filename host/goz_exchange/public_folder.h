#pragma once

#include <string>

namespace hqhost {

// Where ZBrush and the applications that take part in GoZ meet on a Windows machine.
constexpr const char* kWindowsGoZRoot = "C:\\Users\\Public\\Pixologic";

// The GoZ public folder tree as the exchange uses it: the object list of one send, the project
// folder its files lie in, and ZBrush's receiver. The tree is either the Windows root itself or a
// folder that stands for it (a test's folder, or a Linux machine's): a path that ZBrush wrote
// below the Windows root is then read below the stand-in, so a tree copied from a Windows machine
// reads as it did there.
class GoZPublicFolder {
public:
    // The Windows root, with backslashes.
    static GoZPublicFolder WindowsRoot() { return GoZPublicFolder(kWindowsGoZRoot, false); }
    // dir stands for the Windows root; paths below it are joined with the platform's separator.
    // A relative dir is made absolute, so that a list written below it names files that any
    // program finds.
    static GoZPublicFolder StandIn(const std::string& dir);

    const std::string& Root() const { return root_; }

    std::string ObjectList() const { return Join("GoZBrush\\GoZ_ObjectList.txt"); }
    // GoZBrush\GoZBrushFromApp.exe; on Linux, where a stand-in is all there is, the program
    // without the extension.
    std::string Receiver() const;
    std::string ProjectFolder() const { return Join("GoZProjects\\Default"); }
    // The project folder's path of an object without extension, as the list and a .ztn name it;
    // name holds no slash.
    std::string ObjectPath(const std::string& name) const {
        return Join("GoZProjects\\Default\\" + name);
    }

    // The file that a listed path (without its ".GoZ") names here: a path that begins with the
    // Windows root, with either slash and in any case of ASCII letters as Windows compares, is
    // read below the stand-in; any other path is read as it stands. Bytes other than the root's
    // pass through unchanged.
    std::string LocalPath(const std::string& listed) const;

private:
    GoZPublicFolder(std::string root, bool standIn) : root_(std::move(root)), standIn_(standIn) {}
    std::string Join(const std::string& below) const;

    std::string root_;
    bool standIn_ = false;
};

} // namespace hqhost
