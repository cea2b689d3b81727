/*
 * A device project's snapshot: its device file made again with the
 * device's frozen form (the blocks before 'ptch' kept from the device file
 * on disk, the 'ptch' block from the device patcher's saver) in the
 * temporary folder, then packed on its own into a zip archive.
 */
#include <cstring>
#include <string>

#include "project_internal.h"
#include "vyl/internal/fileformat.h"
#include "vyl/internal/memory.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/object.h"
#include "vyl/internal/path.h"
#include "vyl/internal/path_folder.h"
#include "vyl/internal/special_folders.h"
#include "vyl/internal/sysfile.h"
#include "vyl/internal/types.h"

namespace {

/* The blocks before 'ptch' are the device's header: at most this many bytes. */
constexpr size_t k_header_room = 128;
constexpr t_fourcc k_device_type = vyl_fourcc("avyd");

uint32_t little_endian(const unsigned char *bytes)
{
    return uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 | uint32_t(bytes[3]) << 24;
}

std::string length_bytes(uint32_t length)
{
    return {char(length & 0xff), char(length >> 8 & 0xff), char(length >> 16 & 0xff), char(length >> 24 & 0xff)};
}

bool read_exactly(t_filehandle file, void *into, size_t count)
{
    t_ptr_size got = t_ptr_size(count);
    return sysfile_read(file, &got, into) == KERNEL_ERR_NONE && size_t(got) == count;
}

/* The device file's blocks up to 'ptch', each with its tag and length;
   false for a short file or a header past its room. */
bool read_header(t_filehandle file, std::string &header)
{
    for (;;) {
        unsigned char block[8];
        if (!read_exactly(file, block, sizeof block))
            return false;
        if (std::memcmp(block, "ptch", 4) == 0)
            return true;
        const uint32_t length = little_endian(block + 4);
        if (length > k_header_room || header.size() + sizeof block + length > k_header_room)
            return false;
        std::string data(length, '\0');
        if (length && !read_exactly(file, data.data(), length))
            return false;
        header.append(reinterpret_cast<const char *>(block), sizeof block).append(data);
    }
}

/* The header of the device file named like the project in its patcher's
   folder. */
bool device_header(t_project *x, std::string &header)
{
    t_filehandle file = nullptr;
    if (!x->ownervol || path_opensysfile(x->name->s_name, x->ownervol, &file, PATH_READ_PERM) != 0)
        return false;
    const bool read = read_header(file, header);
    sysfile_close(file);
    return read;
}

/* The device patcher's frozen form, the caller's; null when it gives none. */
t_handle frozen_device(t_project *x)
{
    t_handle frozen = nullptr;
    if (x->owner)
        object_method(x->owner, gensym("savesorndevicetohandle"), &frozen);
    if (frozen && sysmem_handlesize(frozen) <= 0) {
        sysmem_freehandle(frozen);
        return nullptr;
    }
    return frozen;
}

bool write_all(t_filehandle file, const char *bytes, size_t count)
{
    t_ptr_size wrote = t_ptr_size(count);
    return sysfile_write(file, &wrote, bytes) == KERNEL_ERR_NONE && size_t(wrote) == count;
}

/* The device file made again in the temporary folder (one there before
   is replaced). */
bool write_device(const char *name, const std::string &header, t_handle frozen)
{
    const t_pathid temp = path_tempfolder();
    t_filehandle file = nullptr;
    if (!temp || path_createsysfile(name, temp, k_device_type, &file) != 0)
        return false;
    const size_t size = size_t(sysmem_handlesize(frozen));
    const std::string block = header + "ptch" + length_bytes(uint32_t(size));
    bool written = write_all(file, block.data(), block.size()) && write_all(file, *frozen, size);
    written = sysfile_close(file) == KERNEL_ERR_NONE && written;
    return written;
}

/* The temporary device file packed alone into the destination's archive. */
bool zip_device(const char *name, t_pathid destination, const char *destname)
{
    char source[MAX_PATH_CHARS], archive[MAX_PATH_CHARS];
    if (path_topathname(path_tempfolder(), name, source) != 0 ||
        path_topotentialname(destination, destname, archive, 0) != 0)
        return false;
    auto *zip = static_cast<t_object *>(object_new_typed(gensym("nobox"), gensym("vylzlib"), 0, nullptr));
    if (!zip)
        return false;
    const bool packed = reinterpret_cast<t_atom_long>(object_method(zip, gensym("zip"), source, archive)) == 0;
    object_free(zip);
    return packed;
}

} // namespace

long project_freezedevice_and_ziptofile(t_project *x, const char *name, t_pathid destination, const char *destname)
{
    std::string header;
    if (!x || !project_is_device(x) || !name || !destname || !device_header(x, header))
        return -1;
    t_handle frozen = frozen_device(x);
    if (!frozen)
        return -1;
    const bool written = write_device(name, header, frozen);
    sysmem_freehandle(frozen);
    return written && zip_device(name, destination, destname) ? 0 : -1;
}
