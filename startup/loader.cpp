/*
 * The low-level load that every road to an open file ends in: a file of a
 * known four-character type with a list of arguments becomes a patcher
 * (JSON), the objects its message text makes (text, legacy binary), or a
 * device file's result.  Around the load stand the recursion check, the
 * bound on how deeply loads nest, and the post-load step, where an
 * outermost load sends the load bangs of the tree it made.  Kinds of file
 * that other subsystems open (device files, the text editor, reference
 * pages) are handed to them (loader_handoffs.cpp).
 */
#include <cstring>
#include <initializer_list>

#include "loader_handoffs.h"
#include "loader_types.h"
#include "vyl/internal/atom.h"
#include "vyl/internal/binbuf.h"
#include "vyl/internal/binfile.h"
#include "vyl/internal/eventcontext.h"
#include "vyl/internal/fileformat.h"
#include "vyl/internal/jpatcher.h"
#include "vyl/internal/loadbang.h"
#include "vyl/internal/loader.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/object.h"
#include "vyl/internal/obex.h"
#include "vyl/internal/post.h"
#include "vyl/internal/readatom.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/translation.h"

using namespace vyl::loader;

namespace {

enum class Treatment { None, Json, Text, Binary, Device };

long s_nesting = 0;

Treatment json_or_text(char *name, short path)
{
    return jpatcher_dictionaryfile_isjpatcher(name, path) ? Treatment::Json : Treatment::Text;
}

/* The double suffix is read from the file's own ".xml" suffix. */
bool is_document_page(const char *name)
{
    char suffix[512] = {};
    fileformat_suffix(name, suffix);
    if (!fileformat_isxml_doublesuffix(name, suffix))
        return false;
    for (const char *kind : {".vylref.", ".vyltut.", ".vylvig."})
        if (std::strstr(suffix, kind))
            return true;
    return false;
}

/* What kind of load the type asks for; a reference, tutorial or vignette
   page is shown by the application and then read as text without the
   editor fallback. */
Treatment classify(char *name, short path, long type, short *editorfallback)
{
    char suffix[512] = {};
    fileformat_suffix(name, suffix);
    t_fourcc t = t_fourcc(type);
    if (t == k_json || t == k_snippet)
        return json_or_text(name, path);
    if (t == k_text && suffix[0]) {
        if (fileformat_suffixtotype(gensym(suffix)) == k_json)
            return json_or_text(name, path);
        if (is_document_page(name)) {
            loader_showdoc(name, path);
            *editorfallback = 0;
        }
        return Treatment::Text;
    }
    if (t == k_text || t == k_textalt)
        return Treatment::Text;
    if (t == k_binary)
        return Treatment::Binary;
    if (t == k_device)
        return Treatment::Device;
    return Treatment::None;
}

/* What the text makes.  A patcher of the old text form is what the text
   made, also when it lacks its last "pop" (it is ended as if it had one,
   and the last message answered something else). */
t_object *evaluate(t_binbuf *buffer, short argc, t_atom *argv)
{
    long mark = jpatcher_oldform_begin();
    jpatcher_oldform_sweep(nullptr);
    auto *result = static_cast<t_object *>(binbuf_loadeval(buffer, argc, argv, nullptr));
    t_object *patcher = jpatcher_oldform_end(mark, result);
    return patcher ? patcher : result;
}

/* Message text: evaluated when it reads like a loadable file, else shown
   in the text editor when the caller allows it. */
t_object *load_text(char *name, short path, short binary, short argc, t_atom *argv, short editorfallback)
{
    t_binbuf *buffer = binbuf_new();
    if (!buffer)
        return nullptr;
    bool legacy = !loader_getdisablesetoldreadatom();
    long previous = legacy ? cmdlex_setoldreadatom(1) : 0;
    short err = binbuf_read(buffer, name, path, binary);
    if (legacy)
        cmdlex_setoldreadatom(previous);
    t_object *result = nullptr;
    if (!err) {
        if (binbuf_chkload(buffer))
            result = evaluate(buffer, argc, argv);
        else if (editorfallback)
            loader_open_in_editor(name, path, binary ? buffer : nullptr);
    }
    object_free(buffer);
    return result;
}

t_object *load_binary(char *name, short path, short argc, t_atom *argv, long *kind)
{
    short current = 0;
    if (bf_newformat(name, path, &current))
        return nullptr;
    if (current) {
        *kind = LOADER_KIND_FASTLOAD;
        return static_cast<t_object *>(bf_fastload(name, path, 1, argc, argv));
    }
    *kind = LOADER_KIND_BINARYTEXT;
    return load_text(name, path, 1, argc, argv, 0);
}

t_object *load(Treatment how, char *name, short path, short argc, t_atom *argv, short editorfallback, long *kind)
{
    *kind = LOADER_KIND_TEXT;
    switch (how) {
    case Treatment::Json:
        *kind = LOADER_KIND_JSON;
        return jpatcher_load_namespace(name, path, argc, argv, gensym("box"));
    case Treatment::Binary:
        return load_binary(name, path, argc, argv, kind);
    case Treatment::Text:
        return load_text(name, path, 0, argc, argv, editorfallback);
    default:
        return nullptr;
    }
}

bool refused_as_recursive(const char *name)
{
    if (!loader_checkrecurse(name))
        return false;
    char text[512];
    snprintf_tr(text, sizeof text, "patcher attempting to load itself: %s", name);
    error("%s", text);
    error("%s", str_tr("perhaps you have mistakenly named a patcher file the same name as an object it contains. "
                       "this is not permitted."));
    return true;
}

} // namespace

long loader_nesting(void)
{
    return s_nesting;
}

t_object *lowload_type(char *name, short path, long type, short argc, t_atom *argv, short editorfallback)
{
    if (!name)
        return nullptr;
    Treatment how = classify(name, path, type, &editorfallback);
    if (how == Treatment::Device)
        return loader_devicefile(name, path, argc, argv);
    if (how == Treatment::None)
        return nullptr;
    if (s_nesting >= LOADER_MAX_DEPTH) {
        error("%s: can't load, patcher files are nested more than %d deep", name, int(LOADER_MAX_DEPTH));
        return nullptr;
    }
    if (refused_as_recursive(name))
        return nullptr;
    long nested = loader_begin_outermost();
    loader_setprotected(path > 0);
    long kind = 0;
    ++s_nesting;
    t_object *result = load(how, name, path, argc, argv, editorfallback, &kind);
    --s_nesting;
    if (result && zgetfn(result, gensym("filename")))
        object_method(result, gensym("filename"), name, t_atom_long(path), kind);
    loader_collapserecurse();
    lowload_postload(result, nested);
    return result;
}

void lowload_postload(t_object *result, long nested)
{
    loader_setprotected(0);
    if (nested)
        return;
    loader_setinload(0);
    if (loadbang_suspended())
        return;
    vyl::EventScope scope(EVENTCONTEXT_CLASS_LOADING, EVENTCONTEXT_VARIANT_LOADBANG, 0, result);
    loadbang_patcher(result);
    loadbang_clearqueue();
}
