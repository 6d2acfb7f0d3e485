#pragma once

// The abstract file writer that the scene saver framework drives: open a file, switch output on
// and off while it stays open, test for failure, close. The typed writes belong to the concrete
// writers.
//
// A file being written does not touch the file of its name until it is closed whole: CloseFile
// puts it in place of the earlier file in one step, and a file that is dropped (DropOnClose) or
// whose writes failed is removed instead, leaving the earlier file as it was.
class CHqFileFormat {
public:
    virtual ~CHqFileFormat();

    // Closes any earlier file, then opens a new file to take the place of name and switches
    // output on. True when the file is open and the stream is in a good state; false when name
    // cannot be replaced (a folder, a file that may not be written, a folder that takes no new
    // file), and then nothing has changed on disk.
    [[nodiscard]] virtual bool OpenFile(const char* name) = 0;
    // Switches output on or off; while off, every write is dropped and the file stays open.
    virtual void EnableOutput(bool on) = 0;
    // True when there is no stream, or when the stream has failed, including a failure that only
    // pushing the buffered bytes to the file reveals.
    [[nodiscard]] virtual bool HasFailed() = 0;
    // Writes out what is buffered, closes the file and puts it in place of the file of its name;
    // a file whose writes failed, or that DropOnClose dropped, is removed instead. Safe to call
    // when none is open. LastCloseKept tells which happened.
    virtual void CloseFile() = 0;

    // Makes the next CloseFile remove the file being written and leave the file of its name as
    // it was: a save that failed must not destroy the earlier file. The next OpenFile clears it.
    void DropOnClose() { dropOnClose = true; }
    // Whether a CloseFile since the last OpenFile put the file in place; false before that.
    [[nodiscard]] bool LastCloseKept() const { return keptOnClose; }

    // Null before the first OpenFile; then the name given to the last OpenFile, empty after
    // CloseFile. The characters belong to the writer.
    const char* FileName() const { return fileName; }

protected:
    const char* fileName = nullptr;
    bool dropOnClose = false;
    bool keptOnClose = false;
};
