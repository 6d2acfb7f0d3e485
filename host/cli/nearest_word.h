#pragma once

#include <string>
#include <vector>

namespace hqhost {

// The word of words closest to word by edit distance (insertions, deletions, substitutions and
// swaps of neighbours, each counting one), when it is close enough to be what was meant: at most
// two edits, and fewer than half its letters. Empty when none is.
std::string NearestWord(const std::string& word, const std::vector<std::string>& words);

} // namespace hqhost
