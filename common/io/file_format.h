#pragma once

// The abstract file writer that the scene saver framework drives: open a file, switch output on
// and off while it stays open, test for failure, close. The typed writes belong to the concrete
// writers.
class CHqFileFormat {
public:
    virtual ~CHqFileFormat();

    // Closes any earlier file, then creates (or truncates) name and switches output on. True when
    // the file is open and the stream is in a good state.
    [[nodiscard]] virtual bool OpenFile(const char* name) = 0;
    // Switches output on or off; while off, every write is dropped and the file stays open.
    virtual void EnableOutput(bool on) = 0;
    // True when there is no stream, or when the stream has failed, including a failure that only
    // pushing the buffered bytes to the file reveals.
    [[nodiscard]] virtual bool HasFailed() = 0;
    // Writes out what is buffered and closes the file; safe to call when none is open.
    virtual void CloseFile() = 0;

    // Null before the first OpenFile; then the name given to the last OpenFile, empty after
    // CloseFile. The characters belong to the writer.
    const char* FileName() const { return fileName; }

protected:
    const char* fileName = nullptr;
};
