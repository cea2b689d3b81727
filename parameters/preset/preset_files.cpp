/*
 * Preset files (".vylpresets", type 'JSON'): one dictionary with the keys
 * the box saves into the patcher.  "write [SLOT] [NAME]" writes every
 * stored slot, or only SLOT; "read [NUMBER] [NAME]" takes the slots the
 * file holds and leaves the others.  Both run on the main thread; a
 * linked "pattrstorage" box gets them as they came instead.
 */
#include <cstring>
#include <string>

#include "preset_box.h"
#include "vyl/internal/atom.h"
#include "vyl/internal/dictionary.h"
#include "vyl/internal/fileformat.h"
#include "vyl/internal/jbox.h"
#include "vyl/internal/memory.h"
#include "vyl/internal/object.h"
#include "vyl/internal/post.h"
#include "vyl/internal/qelem.h"
#include "vyl/internal/symbol.h"
#include "vyl/dialogs.h"
#include "vyl/locatefile.h"
#include "vyl/path.h"
#include "vyl/typelist.h"
#include "vyl/attr_attr.h"
#include "vyl/attr_dictionary.h"
#include "vyl/attribute.h"
#include "vyl/atom.h"
#include "vyl/class.h"
#include "vyl/color_attributes.h"
#include "vyl/defer.h"
#include "vyl/mess.h"
#include "vyl/object.h"
#include "vyl/outlet.h"
#include "vyl/patcherview.h"
#include "vyl/post.h"
#include "vyl/proxy.h"
#include "vyl/registration.h"
#include "vyl/internal/jstyle.h"
#include "vyl/internal/types.h"
#include "vyl/dictionary.h"

namespace vyl::preset {
namespace {

// Handles the read and write messages, which a box with its link in force passes on unchanged.
// Otherwise read_file and write_file defer to read_now and write_now, which settle on a file by
// name or by dialog. Reading hands the "preset_data" atoms of the parsed dictionary to take_saved
// and then runs convert_pending; writing has save_into fill a new dictionary. Each worker frees
// the dictionary it obtained.
constexpr t_fourcc kJson = vyl_fourcc("JSON");

/* The file name of "read"/"write" [number] [name], "" when none. */
std::string name_argument(long argc, t_atom *argv)
{
    // A leading number is stepped over: "read 3 a" gives "a", while "read 3" alone leaves at equal
    // to argc and gives "".
    const long at = argc > 0 && atom_gettype(argv) == ATOMTYPE_LONG ? 1 : 0;
    return at < argc && atom_gettype(argv + at) == ATOMTYPE_SYM ? atom_getsym(argv + at)->s_name : "";
}

/* The types "read" offers: the box's own when "name" set one. */
short offered_types(Preset *x, t_fourcc *types)
{
    // Only a name of exactly four characters can be a type code; with another length the standard
    // patcher types are offered.
    if (x->filetype && std::strlen(x->filetype->s_name) == 4) {
        // Unsigned bytes keep a character above 127 from sign-extending into the higher bytes of
        // the code.
        const auto *c = reinterpret_cast<const unsigned char *>(x->filetype->s_name);
        types[0] = (t_fourcc(c[0]) << 24) | (t_fourcc(c[1]) << 16) | (t_fourcc(c[2]) << 8) | t_fourcc(c[3]);
        return 1;
    }
    short count = 0;
    typelist_make(types, TYPELIST_PATCHERS, &count);
    return count;
}

void read_now(Preset *x, t_symbol *, short argc, t_atom *argv)
{
    char name[MAX_PATH_CHARS] = "";
    // The array starts zeroed and its last byte is never copied over, so a name that is too long
    // is cut but still terminated.
    std::strncpy(name, name_argument(argc, argv).c_str(), sizeof name - 1);
    t_fourcc types[TYPELIST_MAX];
    const short count = offered_types(x, types);
    short path = 0;
    t_fourcc type = 0;
    // Both branches must leave name, path and type set for the code below; a cancelled dialog ends
    // the read without a message.
    if (name[0]) {
        t_pathid found = 0;
        if (locatefile_extended(name, &found, &type, types, count) != 0) {
            object_error(&x->box.b_ob, "preset: file %s not found", name);
            return;
        }
        path = static_cast<short>(found);
    } else if (open_dialog(name, &path, &type, types, count) != 0) {
        return;
    }
    if (type != kJson) {
        object_error(&x->box.b_ob, "importing old preset files not implemented");
        return;
    }
    t_dictionary *d = nullptr;
    if (dictionary_read(name, path, &d) != KERNEL_ERR_NONE || !d)
        return;
    long items = 0;
    t_atom *saved = nullptr;
    if (dictionary_getatoms(d, gensym("preset_data"), &items, &saved) == KERNEL_ERR_NONE) {
        take_saved(x, items, saved);
        convert_pending(x);
    }
    // Freed only once take_saved has gone through the atoms obtained from it.
    object_free(d);
}

void write_now(Preset *x, t_symbol *, short argc, t_atom *argv)
{
    char name[MAX_PATH_CHARS] = "";
    std::strncpy(name, name_argument(argc, argv).c_str(), sizeof name - 1);
    short path = 0;
    if (!name[0]) {
        std::strcpy(name, "untitled.vylpresets");
        t_fourcc type = kJson;
        if (saveasdialog_extended(name, &path, &type, &kJson, 1) != 0)
            return;
    }
    t_dictionary *d = dictionary_new();
    // save_into reads this field and skips every slot with another number; 0 lets all of them
    // through.
    x->write_filter = argc > 0 && atom_gettype(argv) == ATOMTYPE_LONG ? atom_getlong(argv) : 0;
    save_into(x, d);
    // Reset at once, because a filter left set would make a later save_into drop the other slots.
    x->write_filter = 0;
    if (dictionary_write(d, name, path) != KERNEL_ERR_NONE)
        object_error(&x->box.b_ob, "preset: could not write %s", name);
    object_free(d);
}

bool forwarded(Preset *x, t_symbol *s, long argc, t_atom *argv)
{
    // This test can itself make the link, when a name is set but no object is linked yet.
    if (!link_in_force(x))
        return false;
    object_method_typed(x->linked, s, argc, argv, nullptr);
    return true;
}

} // namespace

void read_file(Preset *x, t_symbol *s, long argc, t_atom *argv)
{
    if (!forwarded(x, s, argc, argv))
        defer(x, as_method(read_now), s, static_cast<short>(argc), argv);
}

void write_file(Preset *x, t_symbol *s, long argc, t_atom *argv)
{
    if (!forwarded(x, s, argc, argv))
        defer(x, as_method(write_now), s, static_cast<short>(argc), argv);
}

} // namespace vyl::preset
