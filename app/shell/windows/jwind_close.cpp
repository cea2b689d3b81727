/*
 * Closing and saving a document window.  The window object asks its owner
 * at each step: whether closing is allowed, whether to ask about unsaved
 * changes and how, where the document is to be written, and finally to
 * close.  Closing can free windows (the owner's and its subpatchers'), so
 * every walk over the windows takes a snapshot first and checks that each
 * window is still listed before it touches it.
 */
#include <cstdarg>
#include <cstring>
#include <string>
#include <vector>

#include "jwind_record.h"

#include "vyl/attr_args.h"
#include "vyl/class.h"
#include "vyl/dialogpaths.h"
#include "vyl/dialogs.h"
#include "vyl/locatefile.h"
#include "vyl/mess.h"
#include "vyl/object.h"
#include "vyl/pathlist.h"
#include "vyl/pathobject.h"
#include "vyl/post.h"
#include "vyl/recent.h"
#include "vyl/special_folders.h"
#include "vyl/symbol.h"
#include "vyl/memory.h"
#include "vyl/strings.h"
#include "vyl/translation.h"
#include "vyl/internal/alerts.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/eventcontext.h"
#include "vyl/internal/fileformat.h"
#include "vyl/internal/recent.h"
#include "vyl/internal/types.h"

namespace {

/* The okclose answers: cancel, close without asking, clean and close. */
constexpr short k_okclose_cancel = 4;
constexpr short k_okclose_close = 3;
constexpr short k_okclose_clean = 2;
constexpr size_t k_prompt_chars = 2048;

long ask(t_object *owner, const char *request)
{
    return owner ? reinterpret_cast<long>(object_method(owner, gensym(request))) : 0;
}

bool has_method(t_object *owner, const char *name)
{
    method m = owner ? object_getmethod(owner, gensym(name)) : nullptr;
    return m && m != as_method(method_false);
}

/* The owner's symbol attribute when it is set and not empty. */
const char *text_of(t_object *owner, const char *attribute)
{
    t_symbol *s = object_attr_getsym(owner, gensym(attribute));
    return s && s->s_name[0] ? s->s_name : nullptr;
}

std::vector<t_jwind *> windows_last_first()
{
    std::vector<t_jwind *> found;
    for (long i = jwind_getcount() - 1; i >= 0; --i)
        if (t_jwind *w = vyl::windows::jwind_of(jwind_getat(i)))
            found.push_back(w);
    return found;
}

/* A window of a snapshot that an earlier close may have freed. */
bool still_listed(t_jwind *x)
{
    for (long i = jwind_getcount() - 1; i >= 0; --i)
        if (jwind_getat(i) == &x->ob)
            return true;
    return false;
}

void clear_dirty(t_object *owner)
{
    object_attr_setchar(owner, _sym_(dirty), 0);
}

/* Another window's dirty owner whose patcher lies inside this one's. */
bool shows_subpatcher(t_jwind *other, t_object *patcher)
{
    t_object *owner = other->assoc;
    if (!owner || !object_attr_getchar(owner, _sym_(dirty)))
        return false;
    for (t_object *p = object_attr_getobj(owner, _sym_(patcher)); p; p = object_attr_getobj(p, gensym("parentpatcher")))
        if (p == patcher)
            return true;
    return false;
}

long close_dirty_subpatchers(t_jwind *x)
{
    t_object *patcher = object_attr_getobj(x->assoc, _sym_(patcher));
    if (!patcher)
        return 0;
    for (t_jwind *other : windows_last_first())
        if (other != x && still_listed(other) && shows_subpatcher(other, patcher) && jwind_close(other) != 0)
            return -1;
    return 0;
}

/* Cut on a character boundary when it does not fit. */
void bounded_text(char *out, size_t size, const char *format, ...)
{
    va_list args;
    va_start(args, format);
    alert_vformat(out, size, format, args);
    va_end(args);
}

/* The translated question, used only when it takes the name alone: a
   translation is outside input, and any other conversion in it would read
   arguments that are not there. */
std::string close_question_format()
{
    static const char k_format[] = "Save changes to %s before closing?";
    const std::string translated = str_tr(k_format);
    const size_t at = translated.find('%');
    const bool only_name = at != std::string::npos && translated.compare(at, 2, "%s") == 0 &&
                           translated.find('%', at + 2) == std::string::npos;
    return only_name ? translated : k_format;
}

/* The unsaved-changes question; 0 to go on closing, 1 to close at once
   (the owner answered for the user), -1 when cancelled. */
long ask_about_changes(t_jwind *x)
{
    t_object *owner = x->assoc;
    const char *name = text_of(owner, "filename");
    if (!name)
        name = text_of(owner, "name");
    if (!name)
        name = text_of(owner, "title");
    object_method(x, gensym("bringtofront"));
    char prompt[k_prompt_chars];
    std::string text = close_question_format();
    text.replace(text.find("%s"), 2, name ? name : "");
    bounded_text(prompt, sizeof prompt, "%s", text.c_str());
    if (has_method(owner, "okclose")) {
        short answer = 0;
        object_method(owner, _sym_(okclose), prompt, &answer);
        if (answer == k_okclose_cancel)
            return -1;
        if (answer == k_okclose_close)
            return 1;
        if (answer == k_okclose_clean) {
            clear_dirty(owner);
            return 1;
        }
    }
    const short answer = wind_advise(&x->ob, "%s", prompt);
    g_vyl_advise_nosave = 0;
    g_vyl_advise_nocancel = 0;
    if (answer == 3)
        return -1;
    if (answer == 2)
        clear_dirty(owner);
    else if (answer == 1 && jwind_save(x) != 0)
        return -1;
    return 0;
}

/* The document's type list, freed with the lookup.  The owner's answer
   comes as a count and a list, in that order, as every "gettypelist"
   handler takes them. */
struct TypeList {
    long count = 0;
    t_fourcc *types = nullptr;
    ~TypeList()
    {
        if (types)
            sysmem_freeptr(types);
    }
};

bool in_examples(t_pathid folder)
{
    const t_pathid examples = path_examplesfolder();
    return examples && path_inpath(folder, examples);
}

/* The name the save dialog proposes for a document without a file. */
void proposed_name(t_object *owner, const char *ext, const TypeList &list, char *name)
{
    const char *given = text_of(owner, "filename");
    if (!given)
        given = text_of(owner, "name");
    if (!given) {
        snprintf_zero(name, MAX_PATH_CHARS, "Untitled%s", ext);
        return;
    }
    char suffix[MAX_PATH_CHARS] = "";
    fileformat_typesuffix(given, suffix, list.types, static_cast<short>(list.count));
    snprintf_zero(name, MAX_PATH_CHARS, "%s%s", given, suffix[0] ? "" : ext);
}

/* The quit's closing of every window (the class method the quit looks up):
   the windows with unsaved changes go first, each after its question, so
   that a question cancelled leaves every other window (the Console among
   them) as it was. */
long closeall_method(long)
{
    for (t_jwind *w : windows_last_first())
        if (still_listed(w) && w->assoc && object_attr_getchar(w->assoc, _sym_(dirty)) && jwind_close(w) != 0)
            return -1;
    return jwind_closeall();
}

/* The menus send their command's id along; the window needs none. */
long close_message(t_jwind *x, t_atom_long)
{
    return jwind_close(x);
}

long saveas_message(t_jwind *x, t_atom_long)
{
    return jwind_saveas(x);
}

} // namespace

long jwind_close(t_jwind *x)
{
    if (!x)
        return -1;
    t_object *owner = x->assoc;
    const long override = ask(owner, "refcountoverride");
    if (x->component && x->component->refusesWhileModal())
        return -1;
    if (!override && x->refcount != 0) {
        if (!x->component)
            return 0;
        if (has_method(owner, "hidewindow"))
            object_method(owner, gensym("hidewindow"));
        else
            object_method(x, gensym("invis"));
        return 0;
    }
    if (ask(owner, "forbidclose"))
        return -1;
    bool asked_for_owner = false;
    if (owner && object_attr_getchar(owner, _sym_(dirty))) {
        const long step = ask_about_changes(x);
        if (step < 0)
            return -1;
        asked_for_owner = step > 0;
    }
    if (owner && !asked_for_owner && close_dirty_subpatchers(x) != 0)
        return -1;
    if (owner)
        object_method(owner, gensym("close"));
    return 0;
}

/* A target that names no folder may name a file inside the volume of the
   current event's project (a device's own folder); a read-only project
   keeps its files, so its patchers are saved under a new name. */
static bool resolve_in_project(const char *target, char *name, t_pathid &folder)
{
    t_object *project = event_getproject(nullptr);
    if (!project || object_attr_getlong(project, gensym("readonly")))
        return false;
    const auto volume = static_cast<t_pathid>(object_attr_getlong(project, gensym("pluginvol")));
    if (!volume)
        return false;
    strncpy_zero(name, target, MAX_PATH_CHARS);
    return path_resolvefile(name, volume, &folder) == 0;
}

/* The message "save" (the menus send their command's id along; the window
   needs none): the key's road goes straight to the owner's "saveto". */
static long save_message(t_jwind *x, t_atom_long)
{
    t_object *owner = x ? x->assoc : nullptr;
    if (!owner)
        return -1;
    if (has_method(owner, "rawsave")) {
        char handled = 0;
        const long result = reinterpret_cast<long>(object_method(owner, gensym("rawsave"), &handled));
        if (handled)
            return result;
    }
    const char *target = text_of(owner, "filepath");
    long flag = 0;
    if (!target) {
        if (!object_attr_get(owner, gensym("savefilepath")))
            return jwind_saveas(x);
        target = text_of(owner, "savefilepath");
        flag = 1;
    }
    if (!target)
        return jwind_saveas(x);
    char name[MAX_PATH_CHARS] = "";
    t_pathid folder = 0;
    if (path_frompathname(target, &folder, name) != 0 && !resolve_in_project(target, name, folder))
        return jwind_saveas(x);
    if (in_examples(folder)) {
        error("%s", str_tr("Please save Examples to a new location"));
        return jwind_saveas(x);
    }
    if (name[0] &&
        object_method(owner, gensym("saveto"), name, reinterpret_cast<void *>(t_ptr_int(static_cast<short>(folder))),
                      reinterpret_cast<void *>(t_ptr_int(flag))) == nullptr)
        return 0;
    return jwind_saveas(x);
}

long jwind_save(t_jwind *x)
{
    return save_message(x, 0);
}

long jwind_saveas(t_jwind *x)
{
    t_object *owner = x ? x->assoc : nullptr;
    if (!owner)
        return -1;
    t_fourcc type = 0;
    TypeList list;
    char ext[64] = "";
    object_method(owner, gensym("getdeftype"), &type);
    object_method(owner, gensym("gettypelist"), &list.count, &list.types);
    object_method(owner, gensym("getdefext"), ext);
    ext[sizeof ext - 1] = '\0';
    dialog_setkey(type == vyl_fourcc("avyd") ? type : vyl_fourcc("msav"));
    char name[MAX_PATH_CHARS] = "";
    t_pathid folder = 0;
    const char *filepath = text_of(owner, "filepath");
    if (filepath && path_frompathname(filepath, &folder, name) == 0) {
        if (in_examples(folder)) {
            saveasdialog_pathset(path_uservylfolder(), 0);
            folder = 0;
        } else {
            saveasdialog_pathset(folder, 0);
        }
    }
    if (!name[0]) {
        proposed_name(owner, ext, list, name);
        folder = 0;
    }
    short path = static_cast<short>(folder);
    if (saveasdialog_extended(name, &path, &type, list.types, static_cast<short>(list.count)) != 0)
        return -1;
    recent_add(name, path, type);
    const auto result = static_cast<long>(reinterpret_cast<t_ptr_int>(
        object_method(owner, gensym("saveto"), name, reinterpret_cast<void *>(t_ptr_int(path)), nullptr)));
    recent_save();
    return result;
}

long jwind_closeall(void)
{
    for (bool only_closable : {true, false})
        for (t_jwind *w : windows_last_first())
            if (still_listed(w) &&
                (!only_closable || (w->component && w->component->hasButton(vyl::windows::Button::close))) &&
                jwind_close(w) != 0)
                return -1;
    return 0;
}

namespace vyl::windows {

void add_close_messages(t_class *c)
{
    class_addmethod(c, as_method(close_message), "close", ATOMTYPE_DEFLONG, 0);
    class_addmethod(c, as_method(save_message), "save", ATOMTYPE_DEFLONG, 0);
    class_addmethod(c, as_method(saveas_message), "saveas", ATOMTYPE_DEFLONG, 0);
    class_addmethod(c, as_method(closeall_method), "closeall", ATOMTYPE_CANT, 0);
}

} // namespace vyl::windows
