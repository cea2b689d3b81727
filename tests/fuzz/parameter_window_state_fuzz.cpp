// Fuzzes the Parameters window's saved state: whatever "parameter_window.json"
// holds, reading it gives a usable rectangle, only known columns (each once,
// its width within the column's limits) and only a sortable sort column, and
// what is read writes back as a file that reads the same.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "fuzz_support.h"
#include "param_hub_columns.h"
#include "param_window_state.h"
#include "vyl/internal/special_folders.h"
#include "vyl/vyl.h"

using vyl::fuzz::require;
using namespace vyl::paramwindows;

namespace {

std::string start()
{
    std::string home = vyl::fuzz::start_in_temp_home("vyl-paramwindow-fuzz");
    const std::string folder = home + "/.config/" VYL_MAKER_FOLDER "/" + path_uservylfoldername() + "/Settings/";
    // Opening a file for writing does not create missing folders, so without this the input would
    // not reach the disk. The returned path keeps its final slash because the file name is
    // appended to it directly.
    std::filesystem::create_directories(folder);
    return folder;
}

void require_usable(const ParamWindowState &state)
{
    // The size test below would let infinity through, and the position has no other test than this
    // one.
    for (double v : state.rect)
        require(std::isfinite(v));
    require(state.rect[2] >= 1 && state.rect[3] >= 1);
    std::set<std::string> seen;
    for (const ParamWindowState::Column &c : state.columns) {
        const ParamColumn *known = param_column_named(c.name.c_str());
        // The insertion reports false for a name already seen, so columns a, b, a fail at the
        // third. The null test has to come before the column's limits are read.
        require(known != nullptr && seen.insert(c.name).second);
        require(c.width >= known->minwidth && c.width <= known->maxwidth);
    }
    require(state.has_columns == !state.columns.empty());
    if (state.has_sort) {
        const ParamColumn *sorted = param_column_named(state.sortcolumn.c_str());
        require(sorted != nullptr && sorted->sortable);
        require(state.sortdirection == 0 || state.sortdirection == 1);
    }
}

bool same(const ParamWindowState &a, const ParamWindowState &b)
{
    if (a.has_columns != b.has_columns || a.columns.size() != b.columns.size() || a.has_sort != b.has_sort ||
        a.sortcolumn != b.sortcolumn || a.sortdirection != b.sortdirection)
        return false;
    for (size_t k = 0; k < a.columns.size(); ++k)
        if (a.columns[k].name != b.columns[k].name || a.columns[k].width != b.columns[k].width)
            return false;
    // The tolerance grows with the value: at 1000 it is about 0.001, so 1000.0005 matches and
    // 1000.01 does not. The added 1 keeps it near 1e-6 around zero, where a purely relative one
    // would shrink to nothing.
    for (int k = 0; k < 4; ++k)
        if (std::fabs(a.rect[k] - b.rect[k]) > 1e-6 * (1 + std::fabs(a.rect[k])))
            return false;
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const std::string folder = start();
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before the load below. Opening it truncates, so nothing of a longer earlier file
    // remains.
    std::ofstream(folder + "parameter_window.json", std::ios::binary)
        .write(reinterpret_cast<const char *>(data), std::streamsize(size));
    const ParamWindowState read = param_window_state_load();
    require_usable(read);
    require(param_window_state_save(read) == 0);
    const ParamWindowState again = param_window_state_load();
    require_usable(again);
    require(same(read, again));
    return 0;
}
