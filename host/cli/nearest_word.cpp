/*
 * Picks the candidate with the smallest edit distance to a word, then drops it if that distance is
 * too large for the lengths involved.
 */
#include "host/cli/nearest_word.h"

#include <algorithm>

namespace hqhost {

namespace {

std::size_t EditDistance(const std::string& a, const std::string& b) {
    // Rows of the optimal-string-alignment table: two before the current one are kept for swaps.
    std::vector<std::size_t> before(b.size() + 1), previous(b.size() + 1), current(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j) {
        previous[j] = j;
    }
    for (std::size_t i = 1; i <= a.size(); ++i) {
        current[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const std::size_t cost = a[i - 1] == b[j - 1] ? 0 : 1;
            current[j] = std::min({previous[j] + 1, current[j - 1] + 1, previous[j - 1] + cost});
            // At this point before holds row i - 2, so the swap costs one more than the state
            // ahead of both letters: "ab" to "ba" gives 1, not 2.
            if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1]) {
                current[j] = std::min(current[j], before[j - 2] + 1);
            }
        }
        std::swap(before, previous);
        std::swap(previous, current);
    }
    return previous[b.size()];
}

} // namespace

std::string NearestWord(const std::string& word, const std::vector<std::string>& words) {
    std::string best;
    std::size_t bestDistance = 0;
    for (const std::string& candidate : words) {
        const std::size_t distance = EditDistance(word, candidate);
        // On equal distances the earlier candidate stays.
        if (best.empty() || distance < bestDistance) {
            best = candidate;
            bestDistance = distance;
        }
    }
    const std::size_t shorter = std::min(word.size(), best.size());
    // The limit is strict: a shorter length of 3 allows one edit (2 < 3), two edits need a length
    // of 5 (4 < 5), and below 3 only an exact match passes.
    if (best.empty() || bestDistance > 2 || bestDistance * 2 >= std::max<std::size_t>(shorter, 2)) {
        return std::string();
    }
    return best;
}

} // namespace hqhost
