/*
 * The dictionary editor of "dict": its contents as JSON in a text window
 * ("jed") that the object owns while the window exists.  Closing the
 * window parses the text back; text that does not parse asks whether to
 * go on fixing it or to drop the edits.
 */
#include "dictobj_internal.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/data_hooks.h"
#include "vyl/internal/dictobj_class.h"
#include "vyl/internal/jsonwriter.h"
#include "vyl/internal/memory.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/object.h"
#include "vyl/internal/post.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/types.h"
#include "vyl/registration.h"
#include "vyl/attr_args.h"
#include "vyl/defer.h"
#include "vyl/dictobj.h"

namespace vyl::dictobj_detail {

namespace {

constexpr short k_close = 3;
constexpr short k_keep_open = 4;

void dictobj_edit(t_dictobj *x)
{
    auto *writer = static_cast<t_object *>(object_new_typed(_sym_(nobox), gensym("jsonwriter"), 0, nullptr));
    t_handle text = nullptr;
    if (writer) {
        object_method(writer, gensym("writedictionary"), x->d_dictionary);
        object_method(writer, gensym("getoutput"), &text);
    }
    if (!x->d_editor) {
        x->d_editor = static_cast<t_object *>(object_new(_sym_(nobox), gensym("jed"), &x->d_ob, 0L));
        if (x->d_editor) {
            object_attr_setsym(x->d_editor, gensym("title"), gensym("Dictionary Editor"));
            object_attr_setchar(x->d_editor, gensym("scratch"), 1);
            if (text && *text)
                object_method(x->d_editor, gensym("settext"), *text, gensym("utf-8"));
        }
    } else
        object_attr_setchar(x->d_editor, gensym("visible"), 1);
    if (writer)
        object_free(writer);
    if (!x->d_editor)
        return;
    if (x->d_file_pathid && x->d_file_name && x->d_file_name->s_name[0])
        object_method(x->d_editor, gensym("filename"), x->d_file_name->s_name,
                      reinterpret_cast<void *>(static_cast<intptr_t>(x->d_file_pathid)));
    object_method(x->d_editor, gensym("openwindow"));
}

void close_now(t_dictobj *x)
{
    if (x->d_editor)
        object_method(x->d_editor, gensym("wclose"));
}

void dictobj_wclose(t_dictobj *x)
{
    defer(x, as_method(close_now), nullptr, 0, nullptr);
}

/* The first button keeps the window open; the headless answer, like any
   other, drops the edits. */
short ask_stop_or_discard(t_dictobj *x, const char *explanation)
{
    if (!g_data_hooks.advise_explain)
        return k_close;
    t_object *window = object_attr_getobj(x->d_editor, gensym("wind"));
    const short answer = g_data_hooks.advise_explain(window, "Cannot Parse JSON: Please Fix The Errors", explanation,
                                                     "Stop and Fix Problem", "Discard Changes and Continue", nullptr);
    return answer == 1 ? k_keep_open : k_close;
}

void dictobj_okclose(t_dictobj *x, const char *, short *result)
{
    if (!x->d_editor || !result)
        return;
    char *text = nullptr;
    object_method(x->d_editor, gensym("gettext"), &text);
    if (!text || !*text) {
        sysmem_freeptr(text);
        return;
    }
    t_dictionary *parsed = nullptr;
    char error[256] = "";
    if (dictobj_dictionaryfromstring(&parsed, text, 1, error) == KERNEL_ERR_NONE && parsed) {
        *result = k_close;
        dictionary_clone_to_existing(parsed, x->d_dictionary);
        object_free(parsed);
        dictobj_modify(x, nullptr);
    } else {
        *result = ask_stop_or_discard(x, error);
        if (*result != k_keep_open)
            object_error(&x->d_ob, "unable to parse dictionary from the editor window");
    }
    sysmem_freeptr(text);
}

/* Sent while the editor is freed: an editor that is no longer this
   object's (the object is being freed) is let go without a word. */
void dictobj_edclose(t_dictobj *x, char **, long, t_object *editor)
{
    if (!editor || editor != x->d_editor)
        return;
    x->d_editor = nullptr;
    object_notify(x, gensym("editor_closed"), x->d_name);
    dictobj_modify(x, nullptr);
}

void dictobj_eddidsave(t_dictobj *x, const char *filename, short path)
{
    if (filename && dictobj_cache_filepath(x, path, filename) == 0)
        dictobj_watch_begin(x, path, filename);
}

void dictobj_getsyntax(t_dictobj *, t_symbol **syntax)
{
    if (syntax)
        *syntax = gensym(".js");
}

} // namespace

void add_editor_messages(t_class *c)
{
    class_addmethod(c, as_method(dictobj_edit), "edit", 0);
    class_addmethod(c, as_method(dictobj_edit), "dblclick", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(dictobj_wclose), "wclose", 0);
    class_addmethod(c, as_method(dictobj_okclose), "okclose", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(dictobj_edclose), "edclose", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(dictobj_eddidsave), "eddidsave", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(dictobj_getsyntax), "getsyntax", ATOMTYPE_CANT, 0);
}

/* The object lets its editor go before freeing it, so the editor's
   "edclose" finds it no longer the owner. */
void free_editor(t_dictobj *x)
{
    t_object *editor = x->d_editor;
    x->d_editor = nullptr;
    if (editor)
        object_free(editor);
}

} // namespace vyl::dictobj_detail
