/*
 * Turns an OBJ file into an ObjModel in one pass over its lines, followed by a check of the whole.
 * ReadObjFile rejects missing paths and folders, then ObjFileReader::Read cuts the file into lines
 * and Line hands them to the method for their keyword. Those methods share the current line
 * number, material and group, so the order of statements matters: a face takes whichever material
 * and group were set last. Finish runs after the last line, because a face may refer to points
 * further down. Problems that stop the read are thrown as ObjError, the others go to the warnings.
 */
#include "host/obj/obj_reader.h"

#include "host/obj/obj_polygon_split.h"

#include "common/io/owned_file.h"
#include "common/io/quoted.h"

#include <tiny_obj_loader.h>

#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <sstream>
#include <string_view>
#include <system_error>

namespace hqhost {

namespace {

// A message of tinyobjloader's MTL reader in the form of the others: the line first ("(line 12
// in .mtl.)" at its end becomes "line 12: " at its start).
std::string MtlMessage(std::string text) {
    const std::string marker = " (line ";
    // The last marker is taken, since a name quoted in the message could hold the same text. When
    // it is absent, end becomes npos without a search and the message is returned as it came.
    const std::size_t at = text.rfind(marker);
    const std::size_t end = at == std::string::npos ? at : text.find(" in .mtl.)", at);
    if (end == std::string::npos) {
        return text;
    }
    const std::string line = text.substr(at + marker.size(), end - at - marker.size());
    text.erase(at);
    return "line " + line + ": " + text;
}

// A map of the MTL file: a relative name is relative to the folder of the file that named it.
std::string MapPath(const std::string& name, const std::filesystem::path& folder) {
    // An empty name means the material has no such map; joined to the folder it would turn into
    // the folder's own path.
    if (name.empty()) {
        return name;
    }
    if (IsAbsoluteName(name)) {
        return std::filesystem::path(name).generic_string();
    }
    // A GoZ file is read by other programs from other folders: a name relative to the current
    // folder is made absolute.
    std::filesystem::path joined = (folder.empty() ? std::filesystem::path(".") : folder) / name;
    if (!joined.has_root_directory()) {
        std::error_code error;
        std::filesystem::path absolute = std::filesystem::absolute(joined, error);
        if (!error) {
            joined = absolute;
        }
    }
    // The path is tidied as text only, without looking at the disk: folder /models/mtl and name
    // ../tex/a.png give /models/tex/a.png.
    return joined.lexically_normal().generic_string();
}

// Statements that the stand-in reads past, each named in one warning with how often and where
// first.
struct Dropped {
    explicit Dropped(const char* kind) : what(kind) {}
    const char* what;
    std::size_t count = 0;
    std::size_t firstLine = 0;
    std::string first;
};

// Reads an OBJ file line by line, a piece of the file at a time, into the model.
class ObjFileReader {
public:
    // progress is copied, and a null one becomes an ObjProgress with empty functions, so Read can
    // report without testing the pointer. warnings stays a pointer to the caller's list and may be
    // null.
    ObjFileReader(const std::string& path, std::vector<std::string>* warnings,
                  const ObjProgress* progress)
        : path_(path), quoted_(Quoted(path)), warnings_(warnings),
          progress_(progress != nullptr ? *progress : ObjProgress()),
          folder_(std::filesystem::path(path).parent_path()) {}

    ObjModel Read() {
        const OwnedFile file(std::fopen(path_.c_str(), "rb"));
        if (file == nullptr) {
            throw ObjError(quoted_ + ": cannot be opened");
        }
        // Holds the start of a line whose end lies in a later piece. Lines that fit in one piece
        // are passed on as views into the buffer, without a copy.
        std::string carry;
        std::vector<char> piece(std::size_t(1) << 20);
        // A file of no known size (a pipe) shows its phase without a share done.
        std::error_code unknown;
        const std::uintmax_t size = std::filesystem::file_size(path_, unknown);
        if (!unknown) {
            progress_.Start(size);
        }
        std::size_t got = 0;
        while ((got = std::fread(piece.data(), 1, piece.size(), file.get())) != 0) {
            std::string_view text(piece.data(), got);
            std::size_t start = 0;
            for (std::size_t end = text.find('\n'); end != std::string_view::npos;
                 end = text.find('\n', start)) {
                if (carry.empty()) {
                    Line(text.substr(start, end - start));
                } else {
                    carry.append(text.substr(start, end - start));
                    Line(carry);
                    carry.clear();
                }
                start = end + 1;
            }
            carry.append(text.substr(start));
            progress_.Advance(got);
            // No OBJ statement comes near this length; a file without line breaks (a
            // binary file, /dev/zero) must not be gathered whole in memory.
            if (carry.size() > kLongestLine) {
                // line_ counts finished lines, so the unfinished one is line_ + 1.
                throw ObjError(quoted_ + ": line " + std::to_string(line_ + 1) +
                               " is longer than " + std::to_string(kLongestLine >> 20) +
                               " MiB: not an OBJ file?");
            }
        }
        if (!carry.empty()) {
            Line(carry);
        }
        // fread returns 0 both at the end and on an error; only ferror tells them apart.
        if (std::ferror(file.get()) != 0) {
            throw ObjError(quoted_ + ": could not be read");
        }
        Finish();
        return std::move(model_);
    }

private:
    // Uses line_, so it names the right place only while line_ is that of the statement at fault;
    // Finish sets it back to each face's line for this reason.
    [[noreturn]] void Fail(const std::string& problem) const {
        throw ObjError(quoted_ + ": line " + std::to_string(line_) + ": " + problem);
    }

    void Warn(const std::string& text) { Warn(quoted_, text); }
    void Warn(const std::string& quotedFile, const std::string& text) {
        if (warnings_ != nullptr) {
            warnings_->push_back(quotedFile + ": " + text);
        }
    }

    // The next word of rest, with rest moved past it; empty at the end of the line.
    static std::string_view Word(std::string_view& rest) {
        std::size_t start = 0;
        while (start < rest.size() && (rest[start] == ' ' || rest[start] == '\t')) {
            ++start;
        }
        std::size_t end = start;
        while (end < rest.size() && rest[end] != ' ' && rest[end] != '\t') {
            ++end;
        }
        // The word is a view into the line's buffer, so what outlives the line must be copied.
        const std::string_view word = rest.substr(start, end - start);
        rest.remove_prefix(end);
        return word;
    }

    // Used for names taken as the rest of the line, which may hold spaces inside: "  red paint "
    // gives "red paint". Only blanks give an empty view.
    static std::string_view Trimmed(std::string_view text) {
        const std::size_t start = text.find_first_not_of(" \t");
        return start == std::string_view::npos
                   ? std::string_view()
                   : text.substr(start, text.find_last_not_of(" \t") - start + 1);
    }

    double Number(std::string_view word, const char* what) const {
        double value = 0;
        const char* end = word.data() + word.size();
        // from_chars takes no leading "+", which OBJ writers sometimes put there; a sign after
        // it ("+-1") is no number.
        const char* start = word.data();
        if (start != end && *start == '+' && (start + 1 == end || start[1] != '-')) {
            ++start;
        }
        // The whole word must be used up, so "1.5x" fails. from_chars also accepts "inf" and
        // "nan", which isfinite turns away; NaN in particular marks a missing colour in the model.
        auto result = std::from_chars(start, end, value);
        if (result.ec != std::errc() || result.ptr != end || !std::isfinite(value)) {
            Fail(std::string(what) + " \"" + std::string(word) + "\" is not a number");
        }
        return value;
    }

    // text is the line without its "\n". Keywords are compared in full, so an unlisted one,
    // however close, is counted as unknown rather than refused.
    void Line(std::string_view text) {
        ++line_;
        // Files with Windows line ends leave a "\r" here, which would otherwise stick to the last
        // word and make a number or name wrong.
        if (!text.empty() && text.back() == '\r') {
            text.remove_suffix(1);
        }
        std::string_view rest = text;
        const std::string_view keyword = Word(rest);
        if (keyword.empty() || keyword[0] == '#') {
            return;
        }
        if (keyword == "v") {
            Point(rest);
        } else if (keyword == "vt") {
            Uv(rest);
        } else if (keyword == "f") {
            Face(rest);
        } else if (keyword == "usemtl") {
            UseMaterial(Trimmed(rest));
        } else if (keyword == "mtllib") {
            MaterialLibraries(rest);
        } else if (keyword == "o") {
            Object(Trimmed(rest));
        } else if (keyword == "g") {
            Group(Trimmed(rest));
        } else if (keyword == "vn") {
            Drop(normals_, text);
        } else if (keyword == "s") {
            Drop(smoothing_, text);
        } else if (keyword == "l") {
            Drop(lines_, text);
        } else {
            Drop(unknown_, text);
        }
    }

    // Counts every such line but keeps only the first one's number and at most 40 characters of
    // its text, so memory does not grow with their number.
    void Drop(Dropped& dropped, std::string_view text) {
        if (dropped.count++ == 0) {
            dropped.firstLine = line_;
            dropped.first = std::string(text.substr(0, 40));
        }
    }

    // The numbers of rest into values, at most size of them, each named what in a message.
    template <std::size_t size>
    std::size_t Numbers(std::string_view rest, double (&values)[size], const char* what,
                        const char* tooMany) const {
        std::size_t count = 0;
        for (std::string_view word = Word(rest); !word.empty(); word = Word(rest)) {
            // Tested before the write, so a surplus word fails instead of running past the array.
            if (count == size) {
                Fail(tooMany);
            }
            values[count++] = Number(word, what);
        }
        return count;
    }

    void Point(std::string_view rest) {
        double values[7];
        const std::size_t count =
            Numbers(rest, values, "coordinate",
                    "a point has at most seven numbers (x y z, a weight, or a colour r g b)");
        if (count < 3) {
            Fail("a point needs three coordinates, got " + std::to_string(count));
        }
        model_.points.push_back({values[0], values[1], values[2]});
        // Six numbers are a position and a colour, the form most writers of vertex colours use;
        // a fourth number alone is a weight, which the stand-in does not keep.
        if (count >= 6) {
            // The first point with a colour fills in NaN for the points before it.
            model_.colors.resize(model_.points.size() - 1, kNoColor);
            // Counting from the end serves both forms: of six numbers the colour is values 3 to 5,
            // of seven, where a weight comes first, 4 to 6.
            model_.colors.push_back({values[count - 3], values[count - 2], values[count - 1]});
        } else if (!model_.colors.empty()) {
            // Once colors is in use it gets one entry per point, so that both lists keep the same
            // length and index.
            model_.colors.push_back(kNoColor);
        }
    }

    void Uv(std::string_view rest) {
        // Zeros stand in for numbers left out: "vt 0.5" gives (0.5, 0). A third number must be
        // valid but is not stored.
        double values[3] = {0, 0, 0};
        if (Numbers(rest, values, "UV value", "a UV has at most three numbers") == 0) {
            Fail("a UV needs at least one number");
        }
        model_.uvs.push_back({values[0], values[1]});
    }

    // A corner's index, counted from 1, or from the end of what was read so far when negative.
    int Index(std::string_view text, std::size_t readSoFar, const char* what) const {
        long long value = 0;
        auto result = std::from_chars(text.data(), text.data() + text.size(), value);
        if (result.ec != std::errc() || result.ptr != text.data() + text.size() || value == 0) {
            Fail(std::string("a face's ") + what + " index is a whole number other than 0, got \"" +
                 std::string(text) + "\"");
        }
        if (value < 0) {
            if (std::uint64_t(-value) > readSoFar) {
                Fail(std::string("a face refers to ") + what + " " + std::to_string(value) +
                     " from the end, but only " + std::to_string(readSoFar) + " were read before");
            }
            // With 8 points read, -1 gives 8 - 1 = 7, the last of them counted from 0. This has to
            // be worked out now, since the count grows with later points.
            return int(std::int64_t(readSoFar) + value);
        }
        if (value > std::numeric_limits<int>::max()) {
            Fail(std::string("a face refers to ") + what + " " + std::to_string(value) +
                 ", more than a mesh can hold");
        }
        // 5 becomes 4, as the model counts from 0. A positive index may refer to a point or UV
        // further down, so it is not held against readSoFar; Finish checks it against the full
        // count.
        return int(value - 1);
    }

    void Face(std::string_view rest) {
        ObjFace face;
        face.material = material_;
        face.group = group_;
        bool allUvs = true;
        for (std::string_view word = Word(rest); !word.empty(); word = Word(rest)) {
            // A corner is written as point, point/UV, point//normal or point/UV/normal. For
            // "7//3", uv is first "/3" and then empty, which counts as no UV; the normal's index
            // is not read.
            const std::size_t slash = word.find('/');
            face.points.push_back(Index(word.substr(0, slash), model_.points.size(), "point"));
            std::string_view uv;
            if (slash != std::string_view::npos) {
                uv = word.substr(slash + 1);
                uv = uv.substr(0, uv.find('/'));
            }
            if (uv.empty()) {
                allUvs = false;
                continue;
            }
            face.uvs.push_back(Index(uv, model_.uvs.size(), "UV"));
        }
        if (face.points.empty()) {
            Fail("a face needs at least one corner");
        }
        if (!allUvs) {
            if (!face.uvs.empty() && !mixedUvsWarned_) {
                Warn("face " + std::to_string(model_.faces.size() + 1) + " (line " +
                     std::to_string(line_) +
                     ") gives UVs to some corners only; its UVs are left out");
                mixedUvsWarned_ = true;
            }
            // From here on a face's uvs is either empty or as long as its points, which
            // SplitLargeFaces relies on to use one corner number for both.
            face.uvs.clear();
        }
        // Kept parallel to model_.faces, so that Finish can name the line of a face it refuses.
        faceLines_.push_back(line_);
        model_.faces.push_back(std::move(face));
    }

    // A name that no MTL file has defined is kept as -1, so that it is named only once.
    void UseMaterial(std::string_view name) {
        const auto [found, made] = materialIndex_.try_emplace(std::string(name), -1);
        // material_ is a copy of the index: an MTL file read later that defines the name changes
        // the map, but only faces after the next "usemtl" get the material.
        material_ = found->second;
        if (made) {
            Warn("line " + std::to_string(line_) + ": \"usemtl " + std::string(name) +
                 "\" names a material that no MTL file of it defines; its faces get none");
        }
    }

    void MaterialLibraries(std::string_view rest) {
        for (std::string_view word = Word(rest); !word.empty(); word = Word(rest)) {
            // An absolute name replaces the folder when joined by "/"; a relative one is looked up
            // beside the OBJ file.
            MaterialLibrary((folder_ / std::filesystem::path(std::string(word))).string());
        }
    }

    void MaterialLibrary(const std::string& mtlPath) {
        const std::string mtlQuoted = Quoted(mtlPath);
        std::ifstream in(mtlPath, std::ios::binary);
        if (!in) {
            Warn("line " + std::to_string(line_) + ": the MTL file " + mtlQuoted +
                 " cannot be opened; faces get no materials from it");
            return;
        }
        std::map<std::string, int> names;
        std::vector<tinyobj::material_t> materials;
        std::string warning, error;
        tinyobj::LoadMtl(&names, &materials, &in, &warning, &error);
        // tinyobjloader reports several problems in one text, one per line.
        for (const std::string* text : {&warning, &error}) {
            std::istringstream lines(*text);
            for (std::string line; std::getline(lines, line);) {
                if (!line.empty()) {
                    Warn(mtlQuoted, MtlMessage(line));
                }
            }
        }
        // Image names in an MTL file are relative to the MTL file's own folder.
        const std::filesystem::path mtlFolder = std::filesystem::path(mtlPath).parent_path();
        for (const tinyobj::material_t& source : materials) {
            ObjMaterial material;
            material.name = source.name;
            material.diffuseMap = MapPath(source.diffuse_texname, mtlFolder);
            material.normalMap =
                MapPath(source.normal_texname.empty() ? source.bump_texname : source.normal_texname,
                        mtlFolder);
            material.displacementMap = MapPath(source.displacement_texname, mtlFolder);
            // tinyobjloader gives the range as a base and a gain: brightness -0.5 and contrast 2
            // make -0.5 to 1.5.
            material.displacementMin = source.displacement_texopt.brightness;
            material.displacementMax =
                source.displacement_texopt.brightness + source.displacement_texopt.contrast;
            for (const std::string* image :
                 {&material.diffuseMap, &material.normalMap, &material.displacementMap}) {
                // The overload with an error code does not throw, so a path that cannot be
                // examined is reported as not existing too.
                std::error_code missing;
                if (!image->empty() && !std::filesystem::exists(*image, missing)) {
                    Warn(mtlQuoted, "material \"" + material.name + "\": the image " +
                                        Quoted(*image) + " does not exist");
                }
            }
            // index is below 0 both for a new name and for one that an earlier "usemtl" entered as
            // -1; either gets the place the material is about to take. A name already defined
            // keeps its first material.
            int& index = materialIndex_.try_emplace(material.name, -1).first->second;
            if (index < 0) {
                index = int(model_.materials.size());
            }
            model_.materials.push_back(std::move(material));
        }
    }

    // An "o" overrides a name taken from a "g". Further objects do not split the mesh; the second
    // one's name and line are kept for the warning in Finish, the rest only counted.
    void Object(std::string_view name) {
        if (objects_++ == 0) {
            model_.name = std::string(name);
            return;
        }
        if (objects_ == 2) {
            extraObjectLine_ = line_;
            extraObject_ = std::string(name);
        }
    }

    void Group(std::string_view name) {
        // The first "g" with a name names the model until an "o" does.
        if (objects_ == 0 && model_.name.empty()) {
            model_.name = std::string(name);
        }
        if (name.empty()) {
            group_ = -1;
            return;
        }
        // The index offered is the place a new group would take; emplace ignores it when the name
        // is known, so a group resumed later gets its old index.
        auto found = groupIndex_.emplace(std::string(name), int(model_.groups.size()));
        if (found.second) {
            model_.groups.emplace_back(name);
        }
        group_ = found.first->second;
    }

    // The index check must come before SplitLargeFaces, which uses the indices unchecked and
    // replaces the faces, after which faceLines_ no longer matches them.
    void Finish() {
        const std::size_t pointCount = model_.points.size();
        const std::size_t uvCount = model_.uvs.size();
        for (std::size_t f = 0; f < model_.faces.size(); ++f) {
            const ObjFace& face = model_.faces[f];
            line_ = faceLines_[f];
            for (int point : face.points) {
                if (std::size_t(point) >= pointCount) {
                    Fail("face " + std::to_string(f + 1) + " refers to point " +
                         std::to_string(point + 1) + ", but the file holds " +
                         std::to_string(pointCount) + (pointCount == 1 ? " point" : " points"));
                }
            }
            for (int uv : face.uvs) {
                if (std::size_t(uv) >= uvCount) {
                    Fail("face " + std::to_string(f + 1) + " refers to UV " +
                         std::to_string(uv + 1) + ", but the file holds " +
                         std::to_string(uvCount) + (uvCount == 1 ? " UV" : " UVs"));
                }
            }
        }
        // Points alone are accepted as a model; faces alone have already failed the check above.
        if (model_.points.empty() && model_.faces.empty()) {
            throw ObjError(
                quoted_ +
                ": holds no geometry (no \"v\" and no \"f\" statement): not an OBJ file?");
        }
        SplitLargeFaces(model_);

        if (objects_ > 1) {
            Warn(std::to_string(objects_ - 1) + (objects_ == 2 ? " object" : " objects") +
                 " beyond the first (\"o " + extraObject_ + "\" at line " +
                 std::to_string(extraObjectLine_) + ") joined the first one's mesh");
        }
        for (const Dropped* dropped : {&normals_, &smoothing_, &lines_, &unknown_}) {
            if (dropped->count != 0) {
                Warn(std::to_string(dropped->count) + " " + dropped->what +
                     (dropped->count == 1 ? " line" : " lines") + " left out, the first at line " +
                     std::to_string(dropped->firstLine) + ": \"" + dropped->first + "\"");
            }
        }
    }

    static constexpr std::size_t kLongestLine = std::size_t(64) << 20;

    // Marks a point without a colour. Number refuses NaN, so a colour read from a file cannot be
    // mistaken for it.
    static constexpr std::array<double, 3> kNoColor = {std::numeric_limits<double>::quiet_NaN(),
                                                       std::numeric_limits<double>::quiet_NaN(),
                                                       std::numeric_limits<double>::quiet_NaN()};

    const std::string path_;
    const std::string quoted_;
    std::vector<std::string>* warnings_;
    const ObjProgress progress_;
    const std::filesystem::path folder_;
    ObjModel model_;
    std::size_t line_ = 0;
    std::vector<std::size_t> faceLines_;
    int material_ = -1;
    int group_ = -1;
    // From name to index in model_.materials, or -1 for a name used but not defined so far.
    std::map<std::string, int> materialIndex_;
    std::map<std::string, int> groupIndex_;
    bool mixedUvsWarned_ = false;
    std::size_t objects_ = 0;
    std::string extraObject_;
    std::size_t extraObjectLine_ = 0;
    Dropped normals_{"normal (\"vn\")"};
    Dropped smoothing_{"smoothing group (\"s\")"};
    Dropped lines_{"polyline (\"l\")"};
    Dropped unknown_{"unknown statement"};
};

} // namespace

ObjModel ReadObjFile(const std::string& path, std::vector<std::string>* warnings,
                     const ObjProgress* progress) {
    std::error_code error;
    // The error code keeps status from throwing, so a missing path comes out as an ObjError like
    // the other failures.
    std::filesystem::file_status status = std::filesystem::status(path, error);
    if (!std::filesystem::exists(status)) {
        throw ObjError(Quoted(path) + ": no such file");
    }
    // Tested here because on some systems a folder can be opened as a file and fails only when
    // read.
    if (std::filesystem::is_directory(status)) {
        throw ObjError(Quoted(path) + ": is a folder, not an OBJ file");
    }
    return ObjFileReader(path, warnings, progress).Read();
}

} // namespace hqhost
