#include "common/io/replacing_file.h"

#include "common/io/pending_files.h"
#include "common/io/quoted.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <memory>
#include <random>
#include <streambuf>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <windows.h>
#else
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

std::string ErrnoText(int code) {
    return code != 0 ? std::strerror(code) : "unknown cause";
}

// The folder part of name, as the platform would resolve it: "." for a bare name.
std::string FolderOf(const std::string& name) {
#ifdef _WIN32
    const std::size_t slash = name.find_last_of("/\\:");
#else
    const std::size_t slash = name.rfind('/');
#endif
    if (slash == std::string::npos) {
        return ".";
    }
    if (slash == 0) {
        return name.substr(0, 1);
    }
#ifdef _WIN32
    // "C:name" and "C:\name" keep their drive part as it is.
    if (name[slash] == ':' || (slash == 2 && name[1] == ':')) {
        return name.substr(0, slash + 1);
    }
#endif
    return name.substr(0, slash);
}

std::string BaseOf(const std::string& name) {
#ifdef _WIN32
    const std::size_t slash = name.find_last_of("/\\:");
#else
    const std::size_t slash = name.rfind('/');
#endif
    return slash == std::string::npos ? name : name.substr(slash + 1);
}

std::string JoinFolder(const std::string& folder, const std::string& base) {
    const char last = folder.back();
#ifdef _WIN32
    if (last == '/' || last == '\\' || last == ':') {
        return folder + base;
    }
    return folder + "\\" + base;
#else
    return last == '/' ? folder + base : folder + "/" + base;
#endif
}

// 64 bits that another process cannot predict, so that nothing can make the new file's name
// ahead of it; the exclusive create makes a collision a retry, never a shared file.
std::uint64_t UnguessableBits() {
    static std::atomic<std::uint64_t> counter{0};
    std::uint64_t bits =
        std::uint64_t(std::chrono::high_resolution_clock::now().time_since_epoch().count());
    bits ^= (counter.fetch_add(1) + 1) * 0x9e3779b97f4a7c15ull;
    try {
        std::random_device device;
        bits ^= (std::uint64_t(device()) << 32) ^ std::uint64_t(device());
    } catch (const std::exception&) {
        // A machine without a source of randomness still gets distinct names from the clock and
        // the counter; the exclusive create keeps them safe.
    }
    return bits;
}

// A name beside the target: the target's own name first, so that a file left by a crash says
// what it was for. A long name is shortened to stay within the 255 bytes a name may have.
std::string RandomNameFor(const std::string& destination) {
    std::string base = BaseOf(destination);
    if (base.size() > 200) {
        base.resize(200);
    }
    static const char kHex[] = "0123456789abcdef";
    std::uint64_t bits = UnguessableBits();
    std::string suffix(16, '0');
    for (char& digit : suffix) {
        digit = kHex[bits & 15];
        bits >>= 4;
    }
    return JoinFolder(FolderOf(destination), base + "." + suffix + ".tmp");
}

CHqReplacingFile::NameSource& TestNameSource() {
    static CHqReplacingFile::NameSource source;
    return source;
}

std::atomic<bool> filesWithoutName{true};

std::function<void()>& BeforeCommit() {
    static std::function<void()> hook;
    return hook;
}

std::string TemporaryNameFor(const std::string& destination, int attempt) {
    const CHqReplacingFile::NameSource& source = TestNameSource();
    return source ? source(destination, attempt) : RandomNameFor(destination);
}

constexpr int kNameAttempts = 16;

#ifdef _WIN32

std::string SystemText(DWORD code) {
    char* text = nullptr;
    const DWORD length = FormatMessageA(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, code, 0, reinterpret_cast<char*>(&text), 0, nullptr);
    std::string result = length != 0 && text != nullptr ? std::string(text, length)
                                                        : "system error " + std::to_string(code);
    if (text != nullptr) {
        LocalFree(text);
    }
    while (!result.empty() &&
           (result.back() == '\n' || result.back() == '\r' || result.back() == '.')) {
        result.pop_back();
    }
    return result;
}

#endif

// What the new file takes over from the regular file it replaces: its owner and mode on a POSIX
// system; nothing on Windows.
struct EarlierFile {
#ifndef _WIN32
    bool keepOwner = false;
    struct stat status {};
#endif
};

// One try at making the new file under a name of its own.
struct NewFile {
    enum Outcome { Made, NameTaken, NotMade, NoStream };
    Outcome outcome = NotMade;
    std::FILE* file = nullptr; // when Made
    // The system's words for NameTaken and NotMade; for NoStream, the whole text after the
    // target's name.
    std::string cause;
    // Made and marked to be removed when it is closed, until its commit (Windows).
    bool removedOnClose = false;
};

#ifndef _WIN32

// Gives the open file its own attributes: the replaced file's owner, where the user may give it
// (root may), and its mode; where the mode cannot be set, the file stays private.
void TakeEarlierAttributes(int descriptor, const EarlierFile& earlier) {
    if (earlier.keepOwner) {
        (void)::fchown(descriptor, earlier.status.st_uid, earlier.status.st_gid);
        (void)::fchmod(descriptor, earlier.status.st_mode & 07777);
    }
}

#endif

#ifdef _WIN32

// Marks the open file to be removed when its last handle closes, which the system does also for
// a program that is ended; or takes the mark back. False when the file system refuses.
bool SetRemovedOnClose(std::FILE* file, bool removed) {
    FILE_DISPOSITION_INFO disposition{};
    disposition.DeleteFile = removed ? TRUE : FALSE;
    const HANDLE handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(file)));
    return SetFileInformationByHandle(handle, FileDispositionInfo, &disposition,
                                      DWORD(sizeof disposition)) != 0;
}

#endif

// Creates name exclusively, so that a file something else made is never opened, and opens it as
// a C stream, marked to be removed on close where removeOnClose asks it and the system can. A
// file made without a stream is removed again. Called with CHqPendingFiles held; the file made
// is noted there, unless it is removed on close.
NewFile CreateExclusively(const std::string& name, [[maybe_unused]] const EarlierFile& earlier,
                          [[maybe_unused]] bool removeOnClose) {
    NewFile made;
#ifdef _WIN32
    // Leave to delete, for the program's own removal of the file when it is ended half-way.
    HANDLE handle =
        CreateFileA(name.c_str(), GENERIC_WRITE | DELETE, FILE_SHARE_READ | FILE_SHARE_DELETE,
                    nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        const DWORD code = GetLastError();
        made.outcome = code == ERROR_FILE_EXISTS || code == ERROR_ALREADY_EXISTS
                           ? NewFile::NameTaken
                           : NewFile::NotMade;
        made.cause = SystemText(code);
        return made;
    }
    const int descriptor = _open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_BINARY);
    if (descriptor == -1) {
        CloseHandle(handle);
    } else {
        made.file = _fdopen(descriptor, "wb");
        if (made.file == nullptr) {
            _close(descriptor);
        }
    }
    if (made.file == nullptr) {
        (void)DeleteFileA(name.c_str()); // nothing more can be done about a file left over
        made.outcome = NewFile::NoStream;
        made.cause = "cannot be written: the C library took no new file";
        return made;
    }
    made.removedOnClose = removeOnClose && SetRemovedOnClose(made.file, true);
#else
    // A file that replaces another is private until it has the earlier one's mode.
    const int descriptor = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC,
                                  earlier.keepOwner ? 0600 : 0666);
    if (descriptor < 0) {
        const int code = errno;
        made.outcome = code == EEXIST ? NewFile::NameTaken : NewFile::NotMade;
        made.cause = ErrnoText(code);
        return made;
    }
    TakeEarlierAttributes(descriptor, earlier);
    made.file = ::fdopen(descriptor, "wb");
    if (made.file == nullptr) {
        const int code = errno;
        ::close(descriptor);
        (void)::unlink(name.c_str()); // nothing more can be done about a file left over
        made.outcome = NewFile::NoStream;
        made.cause = "cannot be written (" + ErrnoText(code) + ")";
        return made;
    }
#endif
    made.outcome = NewFile::Made;
    if (!made.removedOnClose) {
        CHqPendingFiles::Add(name);
    }
    return made;
}

#ifndef _WIN32

// A new file without a name in the folder, as a C stream; null where the system makes none
// (another system than Linux, a file system without O_TMPFILE, no /proc to link it through).
std::FILE* CreateWithoutName([[maybe_unused]] const std::string& folder,
                             [[maybe_unused]] const EarlierFile& earlier) {
#ifdef O_TMPFILE
    static const bool linkable = ::access("/proc/self/fd", X_OK) == 0;
    if (!linkable) {
        return nullptr;
    }
    const int descriptor =
        ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, earlier.keepOwner ? 0600 : 0666);
    if (descriptor < 0) {
        return nullptr;
    }
    TakeEarlierAttributes(descriptor, earlier);
    std::FILE* file = ::fdopen(descriptor, "wb");
    if (file == nullptr) {
        ::close(descriptor);
    }
    return file;
#else
    return nullptr;
#endif
}

// Links the nameless open file to a free name beside destination: the name on success, else
// empty with cause set. Called with CHqPendingFiles held; the name is noted there.
std::string LinkToName(std::FILE* file, const std::string& destination, std::string& cause) {
    const std::string self = "/proc/self/fd/" + std::to_string(::fileno(file));
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        const std::string name = TemporaryNameFor(destination, attempt);
        if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0) {
            CHqPendingFiles::Add(name);
            return name;
        }
        cause = ErrnoText(errno);
        if (errno != EEXIST) {
            break;
        }
    }
    return std::string();
}

#endif

} // namespace

void CHqReplacingFile::SetNameSourceForTesting(NameSource source) {
    TestNameSource() = std::move(source);
}

void CHqReplacingFile::UseFilesWithoutNameForTesting(bool use) {
    filesWithoutName = use;
}

void CHqReplacingFile::SetBeforeCommitForTesting(std::function<void()> hook) {
    BeforeCommit() = std::move(hook);
}

CHqReplacingFile::~CHqReplacingFile() {
    Discard();
}

void CHqReplacingFile::Discard() {
    const std::unique_lock<std::mutex> hold = CHqPendingFiles::Hold();
    DiscardHeld();
}

void CHqReplacingFile::DiscardHeld() {
    unnamed_ = false;
    if (file_ != nullptr) {
        (void)std::fclose(file_); // the file is dropped: how its close went does not matter
        file_ = nullptr;
    }
    if (!temporary_.empty()) {
#ifdef _WIN32
        (void)DeleteFileA(temporary_.c_str()); // nothing more can be done about a file left over
#else
        (void)::unlink(temporary_.c_str()); // nothing more can be done about a file left over
#endif
        CHqPendingFiles::Remove(temporary_);
        temporary_.clear();
    }
}

bool CHqReplacingFile::Open(const std::string& target) {
    Discard();
    target_ = target;
    destination_ = target;
    error_.clear();
    writeError_ = 0;
    writeFailed_ = false;
    inPlace_ = false;
    earlier_ = false;
    if (target.empty()) {
        error_ = "no file was named to be written";
        return false;
    }
    const std::string quoted = Quoted(target);
    bool inPlace = false;
    EarlierFile earlier;

#ifdef _WIN32
    HANDLE probe = CreateFileA(target.c_str(), GENERIC_WRITE,
                               FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                               OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (probe != INVALID_HANDLE_VALUE) {
        earlier_ = true;
        inPlace = GetFileType(probe) != FILE_TYPE_DISK;
        CloseHandle(probe);
        if (!inPlace) {
            // The rename needs the right to delete the file: a program that holds it open
            // without sharing that would let the whole save run and then refuse its end.
            probe = CreateFileA(target.c_str(), GENERIC_WRITE | DELETE,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
            if (probe == INVALID_HANDLE_VALUE) {
                error_ = quoted + ": cannot be replaced (" + SystemText(GetLastError()) + ")";
                return false;
            }
            CloseHandle(probe);
        }
    } else {
        const DWORD code = GetLastError();
        if (code != ERROR_FILE_NOT_FOUND && code != ERROR_PATH_NOT_FOUND) {
            const DWORD attributes = GetFileAttributesA(target.c_str());
            if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
                error_ = quoted + ": cannot be written: it is a folder";
            } else {
                error_ = quoted + ": cannot be opened for writing (" + SystemText(code) + ")";
            }
            return false;
        }
    }
#else
    struct stat status {};
    bool existing = false;
    if (::lstat(target.c_str(), &status) == 0) {
        existing = true;
        if (S_ISLNK(status.st_mode)) {
            // The link stays and the file it points to is replaced; a link that points nowhere
            // is replaced by the file, as a plain open would have created it there.
            char resolved[PATH_MAX];
            if (::realpath(target.c_str(), resolved) != nullptr) {
                destination_ = resolved;
            }
            existing = ::stat(destination_.c_str(), &status) == 0;
        }
    } else if (errno != ENOENT) {
        error_ = quoted + ": cannot be written (" + ErrnoText(errno) + ")";
        return false;
    }
    earlier_ = existing;
    if (existing) {
        if (S_ISDIR(status.st_mode)) {
            error_ = quoted + ": cannot be written: it is a folder";
            return false;
        }
        inPlace = !S_ISREG(status.st_mode);
        if (!inPlace) {
            // A file the user may not write stays refused, as when it was opened in place.
            const int probe = ::open(destination_.c_str(), O_WRONLY | O_CLOEXEC);
            if (probe < 0) {
                error_ = quoted + ": cannot be opened for writing (" + ErrnoText(errno) + ")";
                return false;
            }
            ::close(probe);
            earlier.keepOwner = true;
            earlier.status = status;
        }
    }
#endif
    inPlace_ = inPlace;
    if (inPlace) {
        file_ = std::fopen(target.c_str(), "wb");
        if (file_ == nullptr) {
            error_ = quoted + ": cannot be opened for writing (" + ErrnoText(errno) + ")";
            return false;
        }
        return true;
    }
#ifndef _WIN32
    if (filesWithoutName) {
        file_ = CreateWithoutName(FolderOf(destination_), earlier);
        if (file_ != nullptr) {
            unnamed_ = true;
            return true;
        }
    }
#endif
    std::string cause;
    const std::unique_lock<std::mutex> hold = CHqPendingFiles::Hold();
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        const std::string name = TemporaryNameFor(destination_, attempt);
        const NewFile made = CreateExclusively(name, earlier, filesWithoutName);
        if (made.outcome == NewFile::Made) {
            temporary_ = name;
            file_ = made.file;
            unnamed_ = made.removedOnClose;
            return true;
        }
        if (made.outcome == NewFile::NoStream) {
            error_ = quoted + ": " + made.cause;
            return false;
        }
        cause = made.cause;
        if (made.outcome != NewFile::NameTaken) {
            break;
        }
    }
    error_ = quoted + ": cannot be written: no new file can be made in the folder " +
             Quoted(FolderOf(destination_)) + " (" + cause + ")";
    return false;
}

bool CHqReplacingFile::Write(const void* bytes, std::size_t size) {
    if (file_ == nullptr || writeFailed_) {
        return false;
    }
    if (std::fwrite(bytes, 1, size, file_) != size) {
        writeFailed_ = true;
        writeError_ = errno;
    }
    return !writeFailed_;
}

bool CHqReplacingFile::Flush() {
    if (file_ == nullptr || writeFailed_) {
        return false;
    }
    if (std::fflush(file_) != 0) {
        writeFailed_ = true;
        writeError_ = errno;
    }
    return !writeFailed_;
}

std::string CHqReplacingFile::LeftAtTarget() const {
    if (inPlace_) {
        return std::string();
    }
    return earlier_ ? "; the earlier file is kept" : "; no file is left";
}

bool CHqReplacingFile::Commit() {
    const std::string quoted = Quoted(target_);
    if (file_ == nullptr) {
        error_ = quoted + ": nothing was opened to be written";
        return false;
    }
    if (BeforeCommit()) {
        BeforeCommit()();
    }
    const char* failedStep = nullptr;
    int code = 0;
    if (writeFailed_ || std::ferror(file_) != 0) {
        code = writeError_;
        failedStep = "writing the file failed";
    } else if (std::fflush(file_) != 0) {
        code = errno;
        failedStep = "writing the file failed";
    }
    // The bytes are not forced to the disk before the rename: that added about 40 % to a large
    // save (90 ns a quad at a million quads), and what the replacing guards against is a save that
    // fails, not a machine that stops; a full disk still shows at a write, the flush or the close.
    if (failedStep != nullptr) {
        writeFailed_ = true;
        Discard();
        error_ = quoted + ": " + failedStep + " (" + ErrnoText(code) + ")" + LeftAtTarget();
        return false;
    }
    // From here the file has a name until it is in place or removed, and a program that is
    // ended meanwhile finds it noted.
    const std::unique_lock<std::mutex> hold = CHqPendingFiles::Hold();
    if (unnamed_) {
#ifdef _WIN32
        const bool named = SetRemovedOnClose(file_, false);
        std::string linkCause = named ? std::string() : SystemText(GetLastError());
        if (named) {
            CHqPendingFiles::Add(temporary_);
        }
#else
        std::string linkCause;
        temporary_ = LinkToName(file_, destination_, linkCause);
        const bool named = !temporary_.empty();
#endif
        unnamed_ = false;
        if (!named) {
            writeFailed_ = true;
            DiscardHeld();
            error_ = quoted + ": the new file could not be given a name in the folder " +
                     Quoted(FolderOf(destination_)) + " (" + linkCause + ")" + LeftAtTarget();
            return false;
        }
    }
    const int closed = std::fclose(file_);
    code = errno;
    file_ = nullptr;
    if (closed != 0) {
        writeFailed_ = true;
        DiscardHeld();
        error_ = quoted + ": writing the file failed (" + ErrnoText(code) + ")" + LeftAtTarget();
        return false;
    }
    if (inPlace_) {
        error_.clear();
        return true;
    }
#ifdef _WIN32
    const bool moved = MoveFileExA(temporary_.c_str(), destination_.c_str(),
                                   MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
    const std::string cause = moved ? std::string() : SystemText(GetLastError());
#else
    const bool moved = ::rename(temporary_.c_str(), destination_.c_str()) == 0;
    const std::string cause = moved ? std::string() : ErrnoText(errno);
#endif
    if (!moved) {
        DiscardHeld();
        error_ = quoted + ": the new file could not be put in its place (" + cause + ")" +
                 LeftAtTarget();
        return false;
    }
    CHqPendingFiles::Remove(temporary_);
    temporary_.clear();
    error_.clear();
    return true;
}

namespace {

// A stream buffer that hands the stream's bytes to a replacing file in runs of 64 KiB.
class CFileOutBuffer : public std::streambuf {
public:
    explicit CFileOutBuffer(CHqReplacingFile& file) : file_(file), storage_(new char[kSize]) {
        setp(storage_.get(), storage_.get() + kSize);
    }

protected:
    int_type overflow(int_type c) override {
        if (!Drain()) {
            return traits_type::eof();
        }
        if (!traits_type::eq_int_type(c, traits_type::eof())) {
            *pptr() = traits_type::to_char_type(c);
            pbump(1);
        }
        return traits_type::not_eof(c);
    }
    std::streamsize xsputn(const char* bytes, std::streamsize count) override {
        if (count <= epptr() - pptr()) {
            std::memcpy(pptr(), bytes, std::size_t(count));
            pbump(int(count));
            return count;
        }
        if (!Drain()) {
            return 0;
        }
        if (count < std::streamsize(kSize)) {
            std::memcpy(pptr(), bytes, std::size_t(count));
            pbump(int(count));
            return count;
        }
        return file_.Write(bytes, std::size_t(count)) ? count : 0;
    }
    int sync() override { return Drain() ? 0 : -1; }

private:
    static constexpr std::size_t kSize = 64 * 1024;

    bool Drain() {
        const std::size_t size = std::size_t(pptr() - pbase());
        setp(storage_.get(), storage_.get() + kSize);
        return size == 0 || file_.Write(storage_.get(), size);
    }

    CHqReplacingFile& file_;
    std::unique_ptr<char[]> storage_;
};

} // namespace

std::string HqWriteReplacing(const std::string& target,
                             const std::function<void(std::ostream&)>& write) {
    CHqReplacingFile file;
    if (!file.Open(target)) {
        return file.Error();
    }
    CFileOutBuffer buffer(file);
    std::ostream out(&buffer);
    write(out);
    out.flush();
    // A failed write makes Commit fail with its cause; a failure of the stream's own (a value
    // it could not format) must not put a part of a file in place either.
    if (!out && !file.WriteFailed()) {
        file.Discard();
        return Quoted(target) + ": writing the file failed (the stream failed)" +
               file.LeftAtTarget();
    }
    if (!file.Commit()) {
        return file.Error();
    }
    return "";
}
