/*
 * The font panel's lists of recently used and favourite fonts: dictionaries
 * whose keys are font names, oldest first, kept in "recentfonts.vylfonts"
 * and "favoritefonts.vylfonts" in the settings folder.
 */
#include "fontpanel_record.h"
#include "vyl/internal/fontpanel.h"

#include "vyl/object.h"
#include "vyl/preferences.h"
#include "vyl/symbol.h"

namespace {

constexpr long kMaxRecent = 20;
const char *const kRecentFile = "recentfonts.vylfonts";
const char *const kFavoritesFile = "favoritefonts.vylfonts";

t_symbol *empty()
{
    return gensym("");
}

using vyl::appshell::keys_of;

void drop_oldest_beyond(t_dictionary *d, long limit)
{
    const std::vector<t_symbol *> keys = keys_of(d);
    for (size_t i = 0; i + limit < keys.size(); ++i)
        dictionary_deleteentry(d, keys[i]);
}

/* A list read from the settings folder: every key but the empty one, with
   an empty value whatever the file held; an unreadable file gives none. */
t_dictionary *read_list(const char *file, short folder, long limit)
{
    t_dictionary *list = dictionary_new();
    t_dictionary *read = nullptr;
    if (folder && dictionary_read(file, folder, &read) == KERNEL_ERR_NONE && read) {
        for (t_symbol *key : keys_of(read))
            if (key && key != empty())
                dictionary_appendsym(list, key, empty());
        object_free(read);
    }
    if (limit)
        drop_oldest_beyond(list, limit);
    return list;
}

short settings_folder()
{
    short folder = 0;
    return preferences_path("", 1, &folder) == 0 ? folder : 0;
}

} // namespace

namespace vyl::appshell {

std::vector<t_symbol *> keys_of(t_dictionary *d)
{
    long count = 0;
    t_symbol **keys = nullptr;
    std::vector<t_symbol *> names;
    if (d && dictionary_getkeys_ordered(d, &count, &keys) == KERNEL_ERR_NONE && keys) {
        names.assign(keys, keys + count);
        dictionary_freekeys(d, count, keys);
    }
    return names;
}

void fontpanel_readlists(t_fontpanel *x)
{
    const short folder = settings_folder();
    x->recent = read_list(kRecentFile, folder, kMaxRecent);
    x->favorites = read_list(kFavoritesFile, folder, 0);
}

} // namespace vyl::appshell

void fontpanel_addrecent(t_symbol *name)
{
    t_fontpanel *x = vyl::appshell::fontpanel_record();
    if (!name || name == empty())
        return;
    if (!dictionary_hasentry(x->recent, name)) {
        // A run of updates for one target list keeps only the last font shown.
        const std::vector<t_symbol *> keys = keys_of(x->recent);
        if (!x->newselection && !keys.empty())
            dictionary_deleteentry(x->recent, keys.back());
        dictionary_appendsym(x->recent, name, empty());
        x->newselection = 0;
    }
    drop_oldest_beyond(x->recent, kMaxRecent);
}

t_dictionary *fontpanel_getfavorites(void)
{
    return vyl::appshell::fontpanel_record()->favorites;
}

void fontpanel_addfavorite(t_symbol *name)
{
    if (!name || name == empty() || dictionary_hasentry(fontpanel_getfavorites(), name))
        return;
    dictionary_appendsym(fontpanel_getfavorites(), name, empty());
}

void fontpanel_shutdown(void)
{
    t_fontpanel *x = vyl::appshell::fontpanel_existing();
    const short folder = x ? settings_folder() : 0;
    if (!folder)
        return;
    if (x->recent)
        dictionary_write(x->recent, kRecentFile, folder);
    if (x->favorites)
        dictionary_write(x->favorites, kFavoritesFile, folder);
}
