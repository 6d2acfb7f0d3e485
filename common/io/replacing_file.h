#pragma once

#include <cstddef>
#include <cstdio>
#include <functional>
#include <ostream>
#include <string>

// A file written beside its target and put in place of it only when it is whole, so that a write
// that fails half-way (a full disk, a refused host call, bad data met late) leaves the earlier
// file byte for byte instead of a truncated one.
//
// Open creates a new file in the target's folder. Where the system can, the file has no name until
// Commit (Linux: O_TMPFILE, linked to a name at Commit) or is marked to be removed when it is
// closed until then (Windows), so that a program that is ended half-way, however it ends, leaves
// nothing behind; elsewhere the file has an unguessable name from the start and is noted in
// CHqPendingFiles, for a program that removes such files when it is told to stop. Every name is
// created exclusively, so that it never opens a file that something else made, and a name that
// is taken is followed by another. Commit flushes the file to the system, closes it and renames
// it over the target (rename(2); MoveFileExA with MOVEFILE_REPLACE_EXISTING on Windows), which
// replaces the target in one step: a reader sees the old file or the new one, never a part.
// Discard, or destruction without Commit, closes and removes the new file; the target is left as
// it was.
//
// Names are passed to the platform unchanged, as every other open of the program does (the ANSI
// code page on Windows). The target is checked when the file is opened, so that a target that
// could not be written before (a read-only file, a folder) still fails at Open, before anything
// is written. An existing target's mode and, where the user may give it, its owner carry over
// to the new file; a symbolic link is followed, so that the file it points to is replaced and
// the link stays; another hard link to the target keeps the earlier content. A target that
// exists and is no regular file (a device such as /dev/null, a pipe) is written in place: there
// is no earlier content to keep and no rename could put a file there.
class CHqReplacingFile {
public:
    CHqReplacingFile() = default;
    // Discards a file that was opened and not committed.
    ~CHqReplacingFile();
    CHqReplacingFile(const CHqReplacingFile&) = delete;
    CHqReplacingFile& operator=(const CHqReplacingFile&) = delete;

    // Discards any file opened earlier, then opens a new one to take target's place. False, with
    // Error() naming the target and the cause, when the target cannot be replaced or no file can
    // be made in its folder; nothing has changed on disk then.
    [[nodiscard]] bool Open(const std::string& target);
    // The file to write, in binary mode and buffered by the C library; null when none is open.
    // It belongs to this object: do not close it.
    std::FILE* File() const { return file_; }
    [[nodiscard]] bool IsOpen() const { return file_ != nullptr; }
    // Writes size bytes to File(); false when nothing is open or the write failed, whose cause
    // Commit then reports. A write after a failed one writes nothing.
    [[nodiscard]] bool Write(const void* bytes, std::size_t size);
    // Hands what the C library buffers to the system, so that a full disk shows now rather than
    // at Commit; false as Write.
    [[nodiscard]] bool Flush();
    // A write has failed since Open: a Write, a Flush, or the flush and close of Commit; a
    // failed rename is no write failure.
    [[nodiscard]] bool WriteFailed() const { return writeFailed_; }
    // Flushes and closes the file and puts it in place of the target. False, with Error(), when
    // a write, the flush, the close or the rename failed, or when a write on File() had already
    // failed; the new file is then removed and the target is as it was. Nothing is open
    // afterwards either way; false also when nothing was open.
    [[nodiscard]] bool Commit();
    // Closes and removes the new file; the target stays as it was. Safe when nothing is open.
    void Discard();

    // The target given to the last Open.
    const std::string& Target() const { return target_; }
    // The new file's name while it is open and has one; empty otherwise (a file without a name
    // yet, a target written in place).
    const std::string& TemporaryName() const { return temporary_; }
    // What a failed write leaves at the target, as the end of its message: nothing for a target
    // written in place (a device, a pipe), else whether the earlier file is kept.
    std::string LeftAtTarget() const;
    // Why the last Open or Commit failed, naming the target: "\"out.GoZ\": writing the file
    // failed (No space left on device); the earlier file is kept" (or, where there was none, "no
    // file is left"). Empty after a success.
    const std::string& Error() const { return error_; }

    // Tests only, for the files of this program. The names a new file tries, in turn (attempt 0
    // first), in place of the random ones; an empty function restores those.
    using NameSource = std::function<std::string(const std::string& destination, int attempt)>;
    static void SetNameSourceForTesting(NameSource source);
    // False: new files have a name from the start, as where the system offers nothing else.
    static void UseFilesWithoutNameForTesting(bool use);
    // Called as Commit begins, with the file written whole and not yet in place: where a test
    // stops a program in the middle of a write. Null for none.
    static void SetBeforeCommitForTesting(std::function<void()> hook);

private:
    // Discard, with CHqPendingFiles held.
    void DiscardHeld();

    std::string target_;
    // The name the file gets on Commit: the target, or the file a symbolic link points to.
    std::string destination_;
    std::string temporary_;
    std::string error_;
    std::FILE* file_ = nullptr;
    // The errno of the first write that failed; 0 while every write succeeded.
    int writeError_ = 0;
    bool writeFailed_ = false;
    bool inPlace_ = false;
    // A file was at the target when it was opened: a failed write keeps it.
    bool earlier_ = false;
    // The open file has no name yet (Linux) or is removed when closed (Windows) until Commit.
    bool unnamed_ = false;
};

// Writes target through a CHqReplacingFile: write gets a binary stream on the new file, and the
// file takes the target's place when write returns and the stream, the flush, the close and the
// rename all succeeded. Answers the empty text on success, else what went wrong, naming the target
// and the cause; the target is then as it was. An exception from write is passed on, after the
// new file has been removed. For the stand-in host's text and picture outputs (JSON, OBJ, MTL,
// PNG); the stream buffers 64 KiB, so writing a value at a time is cheap.
[[nodiscard]] std::string HqWriteReplacing(const std::string& target,
                                           const std::function<void(std::ostream&)>& write);
