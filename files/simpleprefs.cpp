/*
 * The simple preferences: one free-form dictionary kept in
 * "vylsimplepreferences.json" in the preferences folder.  A watcher on the
 * dictionary's table hears every stored key, new or replaced, and writes
 * the whole dictionary back on the main thread's next pass.
 */
#include "vyl/internal/simpleprefs.h"

#include "vyl/internal/common_symbols.h"
#include "vyl/internal/dictionary.h"
#include "vyl/internal/preferences.h"
#include "vyl/internal/hashtab.h"
#include "vyl/internal/path.h"
#include "vyl/internal/special_folders.h"
#include "vyl/internal/sysdateformat.h"

#include "preferences_internal.h"

namespace {

constexpr const char *kSimplePreferencesFile = "vylsimplepreferences.json";

t_dictionary *s_dictionary = nullptr;
t_object *s_watcher = nullptr;

bool wants_stored_key(t_symbol *msg, void *)
{
    return msg == _sym_(hashtab_entry_new);
}

} // namespace

void simpleprefs_init(void)
{
    if (s_dictionary)
        return;
    short path = 0;
    if (preferences_path("", 1, &path) != 0 ||
        dictionary_read(kSimplePreferencesFile, path, &s_dictionary) != KERNEL_ERR_NONE || !s_dictionary)
        s_dictionary = dictionary_new();
    s_watcher = vyl::files::watcher_new(s_dictionary->d_table, wants_stored_key, simpleprefs_watcher_qfn);
}

t_dictionary *simpleprefs_dictionary(void)
{
    simpleprefs_init();
    return s_dictionary;
}

void simpleprefs_watcher_qfn(void)
{
    short path = 0;
    if (s_dictionary && preferences_path("", 1, &path) == 0)
        dictionary_write(s_dictionary, kSimplePreferencesFile, path);
}
