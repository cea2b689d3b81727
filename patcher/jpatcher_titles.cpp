/*
 * How a patcher is named to people: its title and full title, the name
 * string menus and help use, the help-file name, and the global patcher
 * name other patchers reach it by ("global::name" paths), made unique in
 * a table shared by all patchers.  And opening the file of an abstraction
 * shown in a box.
 */
#include <cstdio>
#include <cstring>
#include <string>

#include "jpatcher_messages.h"
#include "jpatcher_vis.h"
#include "vyl/internal/types.h"
#include "vyl/internal/atom.h"
#include "vyl/internal/attr_args.h"
#include "vyl/internal/attribute.h"
#include "vyl/internal/class.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/hashtab.h"
#include "vyl/internal/jbox.h"
#include "vyl/internal/memory.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/object.h"
#include "vyl/internal/path_names.h"
#include "vyl/quittask.h"
#include "vyl/internal/recent.h"
#include "vyl/internal/registration.h"
#include "vyl/internal/symbol.h"

namespace vyl::patcher {
namespace {

// Works out the names a patcher shows and is found by, and opens an abstraction's own file. Titles
// come from attributes or messages, and each change is announced to the patcher's listeners and to
// the host of its tab. Global names live in one registered table that globalname_make_table has to
// create before the attribute can be set. Callers of jpatcher_namestring and "helpname" supply a
// buffer of at least this size, as it is the limit the writes use.
constexpr size_t k_name_size = 512;
const char *const k_document_suffixes[] = {".vylpat", ".vylhelp"};

t_symbol *sym(const char *text)
{
    return gensym(text);
}

t_symbol *sym_table()
{
    static t_symbol *const s = gensym("__pattr_marker_tab");
    return s;
}

// Null before globalname_make_table has run and again after free_global_table, so each user tests
// for it.
t_hashtab *global_table()
{
    return static_cast<t_hashtab *>(object_findregistered(_sym_(nobox), sym_table()));
}

bool is_set(t_symbol *s)
{
    return s && s != _sym_(nothing) && s->s_name[0];
}

void strip_document_suffix(char *name)
{
    size_t length = std::strlen(name);
    for (const char *suffix : k_document_suffixes) {
        size_t n = std::strlen(suffix);
        // The strict comparison leaves a name that is nothing but a suffix whole. "synth.vylpat"
        // has 12 characters and the suffix 7, so it is cut at index 5 to "synth". At most one
        // suffix is removed.
        if (length > n && std::strcmp(name + length - n, suffix) == 0) {
            name[length - n] = 0;
            return;
        }
    }
}

void free_global_table(t_hashtab *table, void *)
{
    // Unregistered before it is freed, so that a patcher forgetting its name later finds no table
    // instead of a freed one.
    object_unregister(table);
    object_free(table);
}

t_kernel_err attr_set_globalpatchername(t_jpatcher *x, t_object *, long count, t_atom *atoms)
{
    t_hashtab *table = global_table();
    if (!table)
        return KERNEL_ERR_GENERIC;
    // The old name is given up before the new one is checked, so an empty request clears it, and a
    // request that fails for lack of a fitting name leaves the patcher without any.
    globalname_forget(x);
    t_symbol *asked = count > 0 ? atom_getsym(atoms) : nullptr;
    if (!is_set(asked))
        return KERNEL_ERR_NONE;
    t_symbol *name = asked;
    t_object *holder = nullptr;
    char candidate[k_name_size];
    // Tries the asked name first, then numbered ones: if other patchers hold "mix" and "mix[1]",
    // this one becomes "mix[2]". Each candidate is built from the asked name, so numbers do not
    // pile up.
    for (int n = 1; hashtab_lookup(table, name, &holder) == KERNEL_ERR_NONE && holder != &x->p_ob; ++n) {
        if (n <= 0 || std::snprintf(candidate, sizeof candidate, "%s[%d]", asked->s_name, n) >=
                          static_cast<int>(sizeof candidate))
            return KERNEL_ERR_GENERIC; // no unique name fits
        name = gensym(candidate);
    }
    hashtab_storeflags(table, name, &x->p_ob, OBJ_FLAG_REF);
    x->p_globalpatchername = name;
    return KERNEL_ERR_NONE;
}

t_kernel_err attr_set_title(t_jpatcher *x, t_object *, long count, t_atom *atoms)
{
    char text[k_name_size] = "";
    // The count is limited before it is narrowed to a short, where a large value would not fit.
    if (count > 0 && atoms)
        atoms_totext_sized(text, sizeof text, static_cast<short>(count > 256 ? 256 : count), atoms);
    x->p_title = gensym(text);
    jpatcher_patchernotify(&x->p_ob, sym("title"));
    tabs_titlechanged(x);
    return KERNEL_ERR_NONE;
}

t_kernel_err attr_get_fulltitle(t_jpatcher *x, t_object *, long *count, t_atom **atoms)
{
    t_object *assoc = x->p_assoc;
    if (assoc && zgetfn(assoc, sym("titleassoc"))) {
        auto *text = static_cast<char *>(object_method(assoc, sym("titleassoc"), x));
        if (text) {
            t_symbol *title = gensym(text);
            // The text is handed over by the associated object and released here, after gensym has
            // turned it into a symbol.
            sysmem_freeptr(text);
            return answer_symbol(count, atoms, title);
        }
    }
    return answer_symbol(count, atoms, is_set(x->p_title) ? x->p_title : x->p_name);
}

void msg_settitle(t_jpatcher *x, t_symbol *title)
{
    x->p_title = title ? title : _sym_(nothing);
    jpatcher_patchernotify(&x->p_ob, sym("title"));
    tabs_titlechanged(x);
}

bool help_file_exists(const char *base, const char *suffix)
{
    char name[MAX_PATH_CHARS];
    // A name too long for the buffer counts as not found, rather than looking for a file by a
    // cut-off name.
    if (std::snprintf(name, sizeof name, "%s%s", base, suffix) >= static_cast<int>(sizeof name))
        return false;
    t_pathid path = 0;
    t_fourcc type = 0;
    return locatefile_extended(name, &path, &type, nullptr, 0) == 0;
}

void msg_helpname(t_jpatcher *x, char *buffer)
{
    if (!buffer)
        return;
    jpatcher_namestring(&x->p_ob, buffer);
    if (!x->p_box)
        return;
    char base[k_name_size];
    std::snprintf(base, sizeof base, "%s", buffer);
    // Needed although jpatcher_namestring strips names, because it copies a title with its suffix.
    // Only this copy is cut; the caller's buffer keeps the text when a help file is found.
    strip_document_suffix(base);
    if (help_file_exists(base, ".vylhelp") || help_file_exists(base, ".help"))
        return;
    t_symbol *cls = object_classname(x->p_box);
    // Without a help file the class of the holding box is used, with "patcher" standing in for
    // newobj or a missing class name.
    std::snprintf(buffer, k_name_size, "%s", cls == _sym_(newobj) ? "patcher" : cls ? cls->s_name : "patcher");
}

t_symbol *msg_getmenuclassname(t_jpatcher *x)
{
    char text[k_name_size];
    jpatcher_namestring(&x->p_ob, text);
    return gensym(text);
}

/* The abstraction's own file, loaded and shown: 0, or -1 without any file
   name or when it could not be loaded (a failure is never answered as
   success). */
t_atom_long msg_openoriginal(t_jpatcher *x)
{
    t_symbol *file = is_set(x->p_filename) ? x->p_filename : x->p_oldfilename;
    if (!is_set(file))
        return -1;
    const t_jpatcher_showing_hooks &hooks = showing_hooks();
    char name[MAX_PATH_CHARS];
    std::snprintf(name, sizeof name, "%s", file->s_name);
    t_object *loaded = hooks.fileload ? hooks.fileload(name, x->p_path) : nullptr;
    // A missing load hook ends here too, like a failed load. The file enters the recent list only
    // after it has been loaded and shown.
    if (!loaded)
        return -1;
    object_method(loaded, _sym_(vis));
    recent_add(name, x->p_path, jpatcher_filetype(&x->p_ob));
    return 0;
}

} // namespace

void globalname_make_table()
{
    // A second call keeps the existing table and the names in it.
    if (global_table())
        return;
    t_hashtab *table = hashtab_new(0);
    hashtab_flags(table, OBJ_FLAG_REF);
    object_register(_sym_(nobox), sym_table(), table);
    quittask_install(as_method(free_global_table), table);
}

void globalname_forget(t_jpatcher *x)
{
    t_hashtab *table = global_table();
    t_object *holder = nullptr;
    // The entry is removed only if this patcher holds it, so another patcher's entry stays. The
    // field is cleared in either case, which makes repeated calls harmless.
    if (table && is_set(x->p_globalpatchername) &&
        hashtab_lookup(table, x->p_globalpatchername, &holder) == KERNEL_ERR_NONE && holder == &x->p_ob)
        hashtab_chuckkey(table, x->p_globalpatchername);
    x->p_globalpatchername = _sym_(nothing);
}

void titles_addmessages(t_class *c)
{
    class_addmethod(c, as_method(msg_settitle), "settitle", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(msg_helpname), "helpname", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(msg_getmenuclassname), "getmenuclassname", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(msg_openoriginal), "openoriginal", ATOMTYPE_CANT, 0);
}

void titles_addattributes(t_class *c)
{
    set_setter(c, "globalpatchername", as_method(attr_set_globalpatchername));
    set_setter(c, "title", as_method(attr_set_title));
    add_computed(c, "fulltitle", "symbol", as_method(attr_get_fulltitle), nullptr, 0);
}

} // namespace vyl::patcher

using namespace vyl::patcher;

t_symbol *jpatcher_get_windowtitle(t_object *patcher, long *is_title)
{
    t_jpatcher *x = as_patcher(patcher);
    // The title goes before the name here, the reverse of jpatcher_namestring.
    bool titled = x && is_set(x->p_title);
    if (is_title)
        *is_title = titled ? 1 : 0;
    if (!x)
        return _sym_(nothing);
    return titled ? x->p_title : (x->p_name ? x->p_name : _sym_(nothing));
}

void jpatcher_namestring(t_object *patcher, char *buffer)
{
    if (!buffer)
        return;
    t_jpatcher *x = as_patcher(patcher);
    // A patcher named "synth.vylpat" and titled "Lead" gives "synth"; without a name it gives
    // "Lead". An object that is not a patcher gives "patcher", so a non-null buffer is always
    // filled.
    if (x && is_set(x->p_name)) {
        std::snprintf(buffer, k_name_size, "%s", x->p_name->s_name);
        strip_document_suffix(buffer);
    } else if (x && is_set(x->p_title)) {
        std::snprintf(buffer, k_name_size, "%s", x->p_title->s_name);
    } else {
        std::snprintf(buffer, k_name_size, "patcher");
    }
}
