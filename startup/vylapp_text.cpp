/*
 * The application's text windows: File > New Text, File > Open as Text
 * (any patcher-like file shown as text; a legacy binary patcher as the
 * messages it holds) and a message buffer shown as text.
 */
#include "vylapp_text.h"

#include <cstring>

#include "vyl/attr_args.h"
#include "vyl/binbuf.h"
#include "vyl/dialogpaths.h"
#include "vyl/dialogs.h"
#include "vyl/charset.h"
#include "vyl/internal/class.h"
#include "vyl/internal/fileformat.h"
#include "vyl/internal/jed.h"
#include "vyl/internal/jed_hooks.h"
#include "vyl/internal/locatefile_legacy.h"
#include "vyl/internal/memory.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/object.h"
#include "vyl/internal/post.h"
#include "vyl/internal/symbol.h"
#include "vyl/pathobject.h"
#include "vyl/sysfile.h"
#include "vyl/typelist.h"

namespace {

t_symbol *untitled()
{
    return g_jed_hooks.next_untitled ? g_jed_hooks.next_untitled() : gensym("Untitled");
}

long settext(t_object *jed, const char *text)
{
    long ascii = 0;
    const bool utf8 = charset_isvalidutf8(text, static_cast<long>(std::strlen(text)), &ascii) != 0;
    return static_cast<long>(reinterpret_cast<t_ptr_int>(
        object_method(jed, gensym("settext"), text, gensym(utf8 ? "utf-8" : "macroman"))));
}

/* The messages of a binary patcher as text, in a new handle; null after
   posting why not. */
t_handle binary_as_text(const char *name, short path)
{
    t_binbuf *b = binbuf_new();
    if (!b)
        return nullptr;
    t_handle text = nullptr;
    if (const short err = binbuf_read(b, name, path, 1)) {
        error("%s: read failed error %d", name, static_cast<int>(err));
    } else {
        text = sysmem_newhandle(0);
        t_ptr_size length = 0;
        if (!text || binbuf_totext(b, text, &length) != 0) {
            binbuf_set(b, nullptr, 0, nullptr);
            error("jed_openfile: binbuf_totext ran out of memory!");
            if (text)
                sysmem_freehandle(text);
            text = nullptr;
        } else {
            sysmem_resizehandle(text, static_cast<long>(length + 1));
            (*text)[length] = '\0';
        }
    }
    object_free(b);
    return text;
}

t_handle file_as_text(const char *name, short path)
{
    char **text = nullptr;
    long size = 0;
    if (const short err = readtohandle(name, path, &text, &size)) {
        error("%s: can't open, error %d", name, static_cast<int>(err));
        return nullptr;
    }
    sysmem_resizehandle(text, size + 1);
    (*text)[size] = '\0';
    return text;
}

} // namespace

t_object *vylapp_newtext(void)
{
    t_object *jed = jed_new(nullptr, 1);
    if (!jed)
        return nullptr;
    object_attr_setsym(jed, gensym("title"), untitled());
    object_method(jed, gensym("vis"));
    return jed;
}

t_kernel_err jed_openfile(const char *name, short path)
{
    if (!name)
        return -1;
    t_fourcc type = 0;
    path_getvylfiletype(name, path, &type);
    const bool binary = type == vyl_fourcc("vylb");
    t_handle text = binary ? binary_as_text(name, path) : file_as_text(name, path);
    if (!text)
        return -1;
    t_object *jed = jed_new(nullptr, 1);
    long result = -1;
    if (jed) {
        // A binary patcher's name would save its text over it: such a
        // window asks for a new name.
        if (binary && !fileformat_suffixcouldmap(name, vyl_fourcc("TEXT")))
            object_attr_setsym(jed, gensym("title"), untitled());
        else
            object_method(jed, gensym("filename"), name, reinterpret_cast<void *>(static_cast<t_ptr_int>(path)));
        jed_updatesyntax(jed);
        result = settext(jed, *text);
        object_method(jed, gensym("openwindow"));
    }
    sysmem_freehandle(text);
    return result;
}

void jed_open(void)
{
    t_fourcc types[64];
    short count = 0;
    typelist_make(types, 1, &count);
    char name[MAX_PATH_CHARS] = "";
    short path = 0;
    t_fourcc type = 0;
    dialog_setkey(vyl_fourcc("otxt"));
    if (open_dialog(name, &path, &type, types, count) == 0)
        jed_openfile(name, path);
}

void jed_binbuf(t_binbuf *b)
{
    if (!b)
        return;
    t_handle text = sysmem_newhandle(0);
    t_ptr_size length = 0;
    if (!text || binbuf_totext(b, text, &length) != 0) {
        binbuf_set(b, nullptr, 0, nullptr);
        error("jed_binbuf: binbuf_totext ran out of memory!");
    } else if (t_object *jed = jed_new(nullptr, 0)) {
        sysmem_resizehandle(text, static_cast<long>(length + 1));
        (*text)[length] = '\0';
        object_method(jed, gensym("settext"), *text, gensym("utf-8"));
    }
    if (text)
        sysmem_freehandle(text);
}
