#pragma once

#include "common/io/binary_parser.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/io/temp_files.h"

// A binary reader and a temporary folder for the file it reads.
class ReaderFixture : public ::testing::Test {
protected:
    // Opens a file holding exactly bytes.
    void Open(const std::vector<std::uint8_t>& bytes) {
        path = folder.Write("in.bin", bytes);
        ASSERT_TRUE(reader.OpenFile(path.c_str()));
    }

    TempFolder folder;
    std::string path;
    CHqBinaryParser reader;
};
