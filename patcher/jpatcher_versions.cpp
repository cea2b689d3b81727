/*
 * Versions and small services of the patcher interface: the program
 * version a document was saved by, the version record of pasted
 * dictionaries that have none, the send-context counter, the system font,
 * the clipboard's data types, and the patcher's file format.
 */
#include <atomic>

#include "vyl/internal/atom.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/dictionary.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/object.h"
#include "vyl/internal/preferences.h"
#include "vyl/internal/proxy.h"
#include "vyl/internal/strings.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/jpatcher.h"

namespace {

std::atomic<t_atom_long> s_sendcontext{0};

t_symbol *sym_appversion()
{
    // Looked up once, on the first call, and kept; gensym gives the same symbol for the same text,
    // so later calls can compare and search by pointer.
    static t_symbol *const s = gensym("appversion");
    return s;
}

/* The dictionary being loaded, or null. */
t_dictionary *loading()
{
    static t_symbol *const pound_pd = gensym("#PD");
    // The symbol's s_thing holds the dictionary while a load is under way; whoever reads it here
    // only borrows it.
    return reinterpret_cast<t_dictionary *>(pound_pd->s_thing);
}

t_dictionary *appversion_of(t_dictionary *d)
{
    t_object *version = nullptr;
    if (!d || dictionary_getdictionary(d, sym_appversion(), &version) != KERNEL_ERR_NONE)
        return nullptr;
    return reinterpret_cast<t_dictionary *>(version);
}

} // namespace

// Three cases: with neither an argument nor a load under way the answer is 1, a dictionary without
// a version record answers 0, and otherwise the record's own "modernui" decides, starting from 0.
long jpatcher_dictionary_modernui(t_dictionary *d)
{
    if (!d)
        d = loading();
    if (!d)
        return 1;
    t_dictionary *version = appversion_of(d);
    if (!version)
        return 0;
    t_atom_long modern = 0;
    dictionary_getlong(version, gensym("modernui"), &modern);
    return static_cast<long>(modern);
}

long jpatcher_dictionary_version(void)
{
    t_atom_long major = 0;
    t_dictionary *version = appversion_of(loading());
    if (version && dictionary_getlong(version, gensym("major"), &major) == KERNEL_ERR_NONE)
        return static_cast<long>(major);
    // Without a usable record the running program's major version stands in, taken from bits 8 to
    // 11: 0x0812 gives 8. The mask keeps four bits, so majors above 15 would wrap.
    return (vylversion() >> 8) & 0xf;
}

// The caller owns the new dictionary. Null means it could not be made.
t_dictionary *jpatcher_fallback_version(void)
{
    t_dictionary *version = dictionary_new();
    if (!version)
        return nullptr;
    dictionary_appendlong(version, gensym("major"), 5);
    dictionary_appendlong(version, gensym("minor"), 0);
    dictionary_appendlong(version, gensym("revision"), 0);
    dictionary_appendsym(version, gensym("architecture"), gensym("x86"));
    return version;
}

t_atom_long jpatcher_inc_vylsendcontext(void)
{
    // The increment and the read are one atomic step, so two threads cannot get the same number;
    // the first caller gets 1.
    return ++s_sendcontext;
}

t_symbol *systemfontsym(void)
{
    const char *name = preferences_getsystemfontname();
    return gensym(name ? name : "");
}

t_symbol *systemfontname(void)
{
    return gensym(quotestring(systemfontsym()->s_name));
}

t_object *jclipboard_datatypes(void)
{
    t_object *clipboard = static_cast<t_object *>(object_new_typed(_sym_(nobox), _sym_(clipboard), 0, nullptr));
    if (!clipboard)
        return nullptr;
    auto *types = static_cast<t_object *>(object_method(clipboard, gensym("datatypes")));
    object_free(clipboard);
    return types;
}

void jpatcher_registerfileformats(void)
{
    // Before the application object is bound to this symbol the call registers nothing, and
    // nothing here tries again later.
    t_object *application = gensym("vyl")->s_thing;
    if (!application)
        return;
    t_atom format[2];
    atom_setsym(format, gensym(".json"));
    atom_setsym(format + 1, _sym_(JSON));
    object_method_typed(application, _sym_(fileformat), 2, format, nullptr);
}
