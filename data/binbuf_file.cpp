/*
 * Binbufs read from and written to files, as message text or in the binary
 * format, and the loading of a legacy file buffer: an old table file goes
 * to the table loader, anything else is evaluated as patcher messages.
 */
#include "vyl/internal/binbuf.h"

#include <memory>

#include "binbuf_internal.h"
#include "binfile_internal.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/object.h"
#include "vyl/internal/path.h"
#include "vyl/internal/post.h"
#include "vyl/sysfile.h"
#include "vyl/internal/data_hooks.h"
#include "vyl/internal/toolfile.h"
#include "vyl/internal/binfile.h"
#include "vyl/internal/fileformat.h"

namespace {

// Room set aside before a binary read. The loop's appends pass keeplarger, so while the contents
// stay below this size the storage isn't resized.
constexpr long kReadStorage = 4096;

struct HandleFree {
    void operator()(char **h) const { sysmem_freehandle(h); }
};
using Handle = std::unique_ptr<char *, HandleFree>;

/* Old binary files are recognised and refused; the message says why. */
short read_old_format(t_toolfile *stream, const char *filename)
{
    // The stream belongs to this function from the call on: it is freed here whatever the outcome,
    // and the result is 1 in every case.
    long length = toolfile_length(stream);
    Handle data(sysmem_newhandle(length));
    if (!data)
        error("%s: can't load, out of memory", filename);
    else if (toolfile_fread(stream, *data, length) != length)
        error("%s: error reading file", filename);
    else
        error("%s: can't read old format files", filename);
    freeobject(stream);
    return 1;
}

short read_binary(t_binbuf *x, const char *filename, short path)
{
    short newform = 1;
    t_toolfile *stream = bf_chktype(filename, path, &newform);
    if (!stream)
        return 1;
    if (!newform)
        return read_old_format(stream, filename);
    if (bf_openfromtoolfile(stream, 1)) {
        error("%s: bad magic number", filename);
        freeobject(stream);
        return 1;
    }
    // The flag stays set until someone clears it, so an earlier failure on this thread would
    // otherwise make this read fail too.
    vyl::binbuf::set_readerror(0);
    sysmem_resizehandle(x->b_storage, kReadStorage);
    t_atom a;
    bool appending = true;
    while (appending && bf_getatom(&a) == 0)
        appending = binbuf_insq(x, 1, &a, 1, 1) == 0;
    // The loop ends the same way at the end of the data and on trouble; these two flags tell them
    // apart.
    bool failed = binbuf_readerror() || vyl::binfile::refused();
    bf_closeread();
    if (failed) {
        binbuf_clear(x);
        return 1;
    }
    return 0;
}

short read_text(t_binbuf *x, const char *filename, short path)
{
    t_filehandle file;
    short err = path_opensysfile(filename, path, &file, PATH_READ_PERM);
    t_handle raw = nullptr;
    if (!err) {
        err = static_cast<short>(sysfile_readtohandle(file, &raw));
        sysfile_close(file);
    }
    if (err) {
        error("%s: can't load, error %d", filename, err);
        return 1;
    }
    Handle text(raw);
    // binbuf_text gets the address of a copy, so whatever it does to that pointer, the handle
    // still holds its own when it is freed.
    char *bytes = *text;
    if (binbuf_text(x, &bytes, sysmem_handlesize(text.get()))) {
        error("%s: can't load, out of memory", filename);
        return 1;
    }
    return 0;
}

short write_binary(t_binbuf *x, const char *filename, short path)
{
    if (bf_opentowrite(filename, path, 1))
        return 1;
    long typeindex = 0;
    long valueoffset = 0;
    t_atom a;
    // Both positions start at 0 and binbuf_getatom advances them together; its nonzero return ends
    // the walk.
    while (!binbuf_getatom(x, &typeindex, &valueoffset, &a))
        bf_putatom(&a, nullptr);
    short err = bf_closewrite();
    if (err) {
        error("%s: error %d writing file", filename, err);
        return 1;
    }
    return 0;
}

short write_text(t_binbuf *x, const char *filename, short path)
{
    Handle text(sysmem_newhandle(0));
    t_ptr_size length = 0;
    // The text is complete before the file is created, so failing here leaves a file of that name
    // untouched.
    if (!text || binbuf_totext(x, text.get(), &length)) {
        error("%s: out of memory before writing file", filename);
        return 1;
    }
    t_filehandle file;
    short err = path_createsysfile(filename, path, vyl_fourcc("TEXT"), &file);
    if (!err) {
        err = sysfile_writetextfile(file, text.get(), TEXT_LB_UNIX) ? 1 : 0;
        // The file is closed even after a failed write, and a failed close alone also counts as an
        // error.
        if (sysfile_close(file) && !err)
            err = 1;
    }
    if (err) {
        error("%s: error %d creating file", filename, err);
        return 1;
    }
    return 0;
}

} // namespace

extern "C" {

short binbuf_read(t_binbuf *x, const char *filename, short path, short binary)
{
    if (!x || !x->b_storage || !filename)
        return 1;
    // The old contents go before the file is opened, so a failed read doesn't bring them back.
    binbuf_clear(x);
    return binary ? read_binary(x, filename, path) : read_text(x, filename, path);
}

short binbuf_write(t_binbuf *x, const char *filename, short path, short binary)
{
    if (!x || !x->b_storage || !filename)
        return 1;
    return binary ? write_binary(x, filename, path) : write_text(x, filename, path);
}

void *binbuf_loadeval(t_binbuf *x, short argc, t_atom *argv, void *receiver)
{
    if (!x || !x->b_storage)
        return nullptr;
    t_handle values = nullptr;
    long count = 0;
    if (binbuf_gethandle(x, &values, &count, _sym_(table)) == 0) {
        void *result = data_table_fromhandle(values, count);
        // The values are freed once the table loader returns, so it must not keep the handle.
        sysmem_freehandle(values);
        return result;
    }
    // The arguments go in unpadded: a dollar atom 1 takes argv[1], which needs an argc of at least
    // 2.
    void *result = eval(x->b_storage, x->b_typesize, argc, argv, receiver);
    // The last message sent may return anything, so its result is passed on only if it is the
    // newest object.
    return result && result == newest_object() ? result : nullptr;
}

} // extern "C"
