/*
 * Things by the square cells of the plane that their rectangles cover, so
 * that a search of a small area visits only what lies near it instead of
 * everything.  Items are numbers the owner gives (an index into its own
 * list); a search answers them ascending, each once.
 */
#ifndef VYL_EDITOR_CELL_INDEX_H
#define VYL_EDITOR_CELL_INDEX_H

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <unordered_map>
#include <vector>

namespace vyl::editor {

class CellIndex {
public:
    explicit CellIndex(double cellSize) : cell(cellSize) {}

    void add(double x, double y, double w, double h, size_t item)
    {
        for (long cx = cellOf(x); cx <= cellOf(x + w); ++cx)
            for (long cy = cellOf(y); cy <= cellOf(y + h); ++cy)
                cells[key(cx, cy)].push_back(item);
    }
    /* The items whose cells meet the rectangle: a superset of those whose
       rectangles do, for the owner's exact test. */
    std::vector<size_t> near(double x, double y, double w, double h) const
    {
        std::vector<size_t> found;
        for (long cx = cellOf(x); cx <= cellOf(x + w); ++cx)
            for (long cy = cellOf(y); cy <= cellOf(y + h); ++cy) {
                auto c = cells.find(key(cx, cy));
                if (c != cells.end())
                    found.insert(found.end(), c->second.begin(), c->second.end());
            }
        std::sort(found.begin(), found.end());
        found.erase(std::unique(found.begin(), found.end()), found.end());
        return found;
    }

private:
    // Both cell numbers in one word, each as its low 32 bits (cells left
    // of or above the origin are negative).
    static unsigned long long key(long cx, long cy)
    {
        auto low = [](long v) { return static_cast<unsigned long long>(static_cast<std::uint32_t>(v)); };
        return low(cx) << 32 | low(cy);
    }
    long cellOf(double v) const
    {
        return static_cast<long>(std::floor(v / cell));
    }

    double cell;
    std::unordered_map<unsigned long long, std::vector<size_t>> cells;
};

} // namespace vyl::editor

#endif
