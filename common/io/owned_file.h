#pragma once

#include <cstdio>
#include <memory>

// A C stream that closes itself when its owner goes, whatever the way out. A writer that must
// know whether its bytes reached the file closes it itself and looks at the answer:
// std::fclose(file.release()).
struct CFileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using OwnedFile = std::unique_ptr<std::FILE, CFileCloser>;
