#pragma once

#include <string>

// A file name or a text as every message shows it: in double quotes and unchanged inside, so that
// blanks at its ends and an empty name stay visible.
inline std::string Quoted(const std::string& text) {
    return "\"" + text + "\"";
}
