// The record behind a file handle, and what opening, closing and replacing
// files share.  The first fields are those of the handle record every file
// layer knows; a handle made to replace a file also keeps the file it
// replaces and the temporary file it writes until it closes.
#ifndef VYL_FILES_SYSFILE_INTERNAL_H
#define VYL_FILES_SYSFILE_INTERNAL_H

#include <cstddef>
#include <cstdint>
#include <string>

#include "vyl/sysfile.h"
#include "vyl/internal/path.h"
#include "vyl/internal/special_folders.h"
#include "vyl/internal/sysdateformat.h"
#include "vyl/internal/system_hooks.h"

struct sysfile {
    int32_t sf_refnum;    /* open file descriptor, -1 for memory */
    uint32_t sf_flags;
    uint64_t sf_offset;   /* window start in the file, or data start in the memory */
    uint64_t sf_length;   /* window or memory data length */
    uint64_t sf_position; /* memory and windows: relative to the start of the data */
    void *sf_memory;      /* t_handle, or with SYSFILE_MEM_PTR a cell holding the block's address */
    t_object *sf_owner;
    /* Private to this layer. */
    uint64_t sf_capacity; /* size of a plain block */
    std::string *sf_replaces; /* the file a replacing handle takes the place of */
    std::string *sf_temporary;
    bool sf_failed;       /* a write failed: the replaced file is kept */
};

static_assert(offsetof(sysfile, sf_flags) == 4 && offsetof(sysfile, sf_offset) == 8 &&
                  offsetof(sysfile, sf_length) == 16 && offsetof(sysfile, sf_position) == 24 &&
                  offsetof(sysfile, sf_memory) == 32 && offsetof(sysfile, sf_owner) == 40,
              "the shared fields of a file handle keep their order");

namespace vyl::files {

/* A new file handle over an open descriptor. */
t_filehandle handle_for(int fd);
/* Whether a save must refuse to replace the file: its owner made it
   read-only, or this process may not write it. */
bool read_only(const std::string &target);
/* A handle writing a temporary file next to `target` (the file a symbolic
   link names), which replaces the target when the handle closes without a
   failed write; a read-only target is refused, posted and answered with
   PATH_ERR_READ_ONLY, another failure with the system's error number. */
t_filehandle replacing_handle(const std::string &target, short *err);
/* Closes a replacing handle: its temporary file flushed to disk and
   renamed over its target (with the target's permission bits), or
   removed after a failure; 0 or a code. */
t_kernel_err finish_replacing(t_filehandle file);
/* Copies everything left to read from a descriptor into a handle; false
   when a read or a write fails. */
bool copy_descriptor(int from, t_filehandle to);
/* Replaces `to` with a copy of `from`'s contents (write to a temporary
   file, then rename): 0 or the system's error code. */
short copy_file_replacing(const std::string &from, const std::string &to);
/* Copies one folder entry, a symbolic link as a link: 0 or a code. */
short copy_entry(const std::string &from, const std::string &to);
/* The code of the last failed system call, as this layer reports it. */
t_kernel_err system_error();
/* Whether no process has the id any more (a process of another user
   still counts as there). */
bool process_is_gone(long pid);

} // namespace vyl::files

#endif
