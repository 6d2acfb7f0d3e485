#pragma once

#include <string>

namespace hqhost {

// Starts program without arguments, in its own folder, and does not wait for it: ZBrush's
// receiver hands the files to ZBrush and ends in its own time. Answers the empty text when it
// started, else why not, naming the program: not installed (no such file, or on Linux not
// executable) or not started. The started program is nobody's child that needs waiting for: on
// Linux it is started by a child that ends at once.
[[nodiscard]] std::string StartReceiver(const std::string& program);

} // namespace hqhost
