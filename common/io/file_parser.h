#pragma once

#include "common/object/hq_object.h"
#include "common/object/hq_result.h"

// The abstract file reader that the scene loader framework drives: open a file by name, attach
// the host's progress monitor, test for and read the failure, close. The typed reads belong to
// the concrete readers.
class CHqFileParser : public CHqObject {
public:
    ~CHqFileParser() override;

    // Closes whatever is open, then opens name (NUL-terminated 8-bit text, passed to the
    // platform's file open unchanged) and measures it. True when the file is open and measured;
    // on false, GetStatus tells why.
    [[nodiscard]] virtual bool OpenFile(const char* name) = 0;
    // Holds the object's progress monitor (none when object is null or offers no monitor) in place
    // of any earlier one, and starts it with the file size once per opened file.
    virtual void AttachMonitor(void* object) = 0;
    // True when the status is a failure code.
    [[nodiscard]] virtual bool HasFailed() = 0;
    // 1 when no file is open, 0 after a successful OpenFile, else the code of the failed open.
    [[nodiscard]] virtual hqresult GetStatus() = 0;
    // Closes the file and releases the monitor; safe to call when nothing is open.
    virtual void CloseFile() = 0;

    // The name given to the last OpenFile, NUL-terminated; null before the first OpenFile, empty
    // after CloseFile. The characters belong to the reader and stay valid until the next OpenFile
    // or CloseFile.
    const char* fileName = nullptr;
};
