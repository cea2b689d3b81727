// Fuzzes a device project's snapshot over the device file it reads: the
// input is the device file on disk, its patcher's frozen form is a fixed
// text.  The device file is never changed; a snapshot made holds the
// file's blocks up to its patcher block, then that block with the frozen
// form, and at most 128 bytes of header.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "fuzz_support.h"
#include "project_internal.h"
#include "vyl/internal/class.h"
#include "vyl/internal/fileformat.h"
#include "vyl/internal/types.h"
#include "vyl/internal/jpatcher.h"
#include "vyl/internal/memory.h"
#include "vyl/internal/obex.h"
#include "vyl/internal/project.h"
#include "vyl/internal/qelem.h"
#include "vyl/internal/sched.h"
#include "vyl/internal/zip.h"
#include "vyl/vyl.h"

using vyl::fuzz::require;
namespace fs = std::filesystem;

namespace {

// Set once by start(); under it, Devices holds the input file, Out the zip and Unpacked what is
// taken out of that zip.
std::string s_root;
const std::string k_frozen = "the frozen patcher";

// Stands in for the patcher's own saver and hands back a new handle through out. The text goes in
// without a closing NUL, so the block is exactly k_frozen.size() bytes, which the arithmetic on
// the snapshot relies on.
void *frozen_saver(t_object *, t_handle *out)
{
    *out = sysmem_newhandle(t_ptr_int(k_frozen.size()));
    std::memcpy(**out, k_frozen.data(), k_frozen.size());
    return nullptr;
}

t_pathid folder_of(const std::string &path)
{
    char name[MAX_PATH_CHARS];
    t_pathid folder = 0;
    require(path_frompathname(path.c_str(), &folder, name) == 0);
    return folder;
}

// A file that cannot be opened reads as an empty string, so a missing snapshot fails the size
// check below.
std::string contents(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void start()
{
    s_root = vyl::fuzz::start_in_temp_home("vyl-device-snapshot-fuzz");
    scheduler_init();
    sched_init();
    defer_init();
    fileformat_init();
    jpatcher_api_init();
    project_init();
    zip_initclass();
    fs::create_directories(s_root + "/Devices");
    fs::create_directories(s_root + "/Out");
    fs::create_directories(s_root + "/Unpacked");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const bool started = (start(), true);
    (void)started;
    if (size > 512)
        return 0;
    const std::string device_file(reinterpret_cast<const char *>(data), size);
    std::ofstream(s_root + "/Devices/Beat.avyd", std::ios::binary) << device_file;
    std::error_code ec;
    // A zip left by an earlier input would break the check that a failed run leaves none. The
    // error code keeps the first run, with nothing to remove, from throwing.
    fs::remove(s_root + "/Out/Snap.zip", ec);
    fs::remove(s_root + "/Unpacked/Beat_snap.avyd", ec);

    auto *patcher = static_cast<t_object *>(object_new_typed(gensym("nobox"), gensym("jpatcher"), 0, nullptr));
    require(patcher != nullptr);
    // The replacement is made on the class, so once is enough for the patchers of later inputs; it
    // waits until here because the class is taken from a live patcher.
    static const bool saver = (class_replacemethod(object_class(patcher), as_method(frozen_saver),
                                                   "savesorndevicetohandle", ATOMTYPE_CANT, 0),
                               true);
    (void)saver;
    object_obex_storelong(patcher, gensym("##avyd##"), 1);
    jpatcher_filename(patcher, "Beat.avyd", short(folder_of(s_root + "/Devices")));
    t_object *x = project_newfromdevicepatcher(gensym("Beat.avyd"), patcher);
    require(x != nullptr);
    const long made = project_freezedevice_and_ziptofile(reinterpret_cast<t_project *>(x), "Beat_snap.avyd",
                                                         folder_of(s_root + "/Out"), "Snap.zip");
    object_free(patcher);
    sched_dequeue();

    // Tested before the early return, so it holds for failed snapshots too.
    require(contents(s_root + "/Devices/Beat.avyd") == device_file);
    require(made == 0 || !fs::exists(s_root + "/Out/Snap.zip"));
    if (made != 0)
        return 0;
    auto *zip = static_cast<t_object *>(object_new_typed(gensym("nobox"), gensym("vylzlib"), 0, nullptr));
    char archive[MAX_PATH_CHARS], into[MAX_PATH_CHARS];
    require(path_topathname(folder_of(s_root + "/Out"), "Snap.zip", archive) == 0);
    require(path_topathname(folder_of(s_root + "/Unpacked"), "", into) == 0);
    require(reinterpret_cast<t_atom_long>(object_method(zip, gensym("unzip"), archive, into)) == 0);
    object_free(zip);
    const std::string snapshot = contents(s_root + "/Unpacked/Beat_snap.avyd");
    // The 8 bytes are the block's tag and length. With the 18-byte text, a 58-byte snapshot gives
    // a header of 32. Under 26 bytes the subtraction wraps round, but the size test on the next
    // line then fails first.
    const size_t header = snapshot.size() - k_frozen.size() - 8;
    require(snapshot.size() >= k_frozen.size() + 8 && header <= 128);
    // The 4 extra bytes take in the tag, so the device file must have its own "ptch" at the same
    // offset. The length after it is not compared, as the frozen text may differ in size from the
    // original block.
    require(snapshot.compare(0, header + 4, device_file, 0, header + 4) == 0);
    require(snapshot.compare(header, 4, "ptch") == 0);
    require(snapshot.compare(header + 8, k_frozen.size(), k_frozen) == 0);
    return 0;
}
