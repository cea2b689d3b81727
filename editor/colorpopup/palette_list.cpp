/*
 * The one list of palettes the colour popups share: built at class
 * registration from the user palettes, the shipped palette folders, the
 * host's colours and the global style, grown by imports; the current
 * palette; storing into a user palette and keeping the user palettes in
 * the simple preferences; importing and exporting palette files.
 */
#include <cstring>
#include <string>
#include <vector>

#include "vyl/atomarray.h"
#include "vyl/color_attributes.h"
#include "vyl/dialogs.h"
#include "vyl/internal/atom.h"
#include "vyl/internal/attr_attr.h"
#include "vyl/internal/colorpalettes.h"
#include "vyl/internal/dictionary.h"
#include "vyl/internal/fileformat.h"
#include "vyl/internal/jstyle.h"
#include "vyl/internal/linklist.h"
#include "vyl/internal/memory.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/object.h"
#include "vyl/internal/symbol.h"
#include "vyl/jstyle.h"
#include "vyl/path_folder.h"
#include "vyl/pathlist.h"
#include "vyl/simpleprefs.h"
#include "vyl/translation.h"

namespace {

constexpr t_fourcc k_palettetype = vyl_fourcc("vyPL");

// Every palette in list has one owner: user holds the user palettes through its array, owned holds
// the rest. The list's pointers are borrowed, so palettes must be freed through those two and not
// through the list.
struct Palettes {
    t_dictionary *user = nullptr;       // {"palettes": [...]}: its palettes lead the list
    std::vector<t_dictionary *> list;   // in menu order
    std::vector<t_dictionary *> owned;  // the list's palettes the user dictionary does not hold
    long current = -1;                  // -1 until the first popup
    t_symbol *currentname = nullptr;
};

Palettes s_palettes;

// Host colours come from a callback taking an index below s_hostcount. They are read while the
// palettes are built, so the callback has to be set before colorpopup_initpalettes runs to have an
// effect on them.
t_jrgba *(*s_hostcolor)(t_jrgba *, long) = nullptr;
long s_hostcount = 0;

// Takes over the palette and puts it last in the menu. Null is ignored, so the result of a file
// reader can be passed straight in.
void append_owned(t_dictionary *palette)
{
    if (!palette)
        return;
    s_palettes.list.push_back(palette);
    s_palettes.owned.push_back(palette);
}

// An object atom may hold an object of another class, so the class name is compared before the
// cast. Anything but a dictionary gives null.
t_dictionary *dictionary_at(const t_atom &a)
{
    if (a.a_type != ATOMTYPE_OBJ || !a.a_w.w_obj || object_classname(a.a_w.w_obj) != gensym("dictionary"))
        return nullptr;
    return reinterpret_cast<t_dictionary *>(a.a_w.w_obj);
}

// The array still belongs to the dictionary, so callers must not free it.
t_atomarray *palettes_of(t_dictionary *user)
{
    t_object *array = nullptr;
    if (!user || dictionary_getatomarray(user, gensym("palettes"), &array) != KERNEL_ERR_NONE)
        return nullptr;
    return reinterpret_cast<t_atomarray *>(array);
}

t_dictionary *new_user_palettes(const std::vector<t_dictionary *> &palettes)
{
    std::vector<t_atom> atoms(palettes.size());
    for (size_t i = 0; i < palettes.size(); ++i)
        atom_setobj(&atoms[i], palettes[i]);
    t_atomarray *array = atomarray_new(static_cast<long>(atoms.size()), atoms.data());
    // With this flag, freeing the user dictionary frees the array and the palettes in it. That is
    // why user palettes are kept out of the owned vector, where they would be freed a second time.
    atomarray_flags(array, ATOMARRAY_FLAG_FREECHILDREN);
    t_dictionary *user = dictionary_new();
    dictionary_appendatomarray(user, gensym("palettes"), reinterpret_cast<t_object *>(array));
    return user;
}

/* The stored user palettes that are in slot form, each made safe; three
   new ones when none is. */
t_dictionary *user_palettes()
{
    std::vector<t_dictionary *> kept;
    t_object *stored = nullptr;
    long count = 0;
    t_atom *atoms = nullptr;
    // Entries that colorpopup_palettefromfile turns down are left out, so the kept palettes close
    // up and their indexes can differ from the stored ones.
    if (dictionary_getdictionary(simpleprefs_dictionary(), gensym("userpalettes"), &stored) == KERNEL_ERR_NONE &&
        atomarray_getatoms(palettes_of(reinterpret_cast<t_dictionary *>(stored)), &count, &atoms) == KERNEL_ERR_NONE)
        for (long i = 0; i < count; ++i)
            if (t_dictionary *palette = colorpopup_palettefromfile(dictionary_at(atoms[i])))
                kept.push_back(palette);
    if (kept.empty())
        for (long n = 1; n <= 3; ++n) {
            t_dictionary *palette = dictionary_new();
            colorpopup_initpalette(palette, gensym(("user palette " + std::to_string(n)).c_str()));
            kept.push_back(palette);
        }
    return new_user_palettes(kept);
}

// The user dictionary is built first and the list then points at the palettes inside it, so a
// colour stored through the list lands in what colorpopup_storeuserpalettes later saves.
void add_user_palettes()
{
    s_palettes.user = user_palettes();
    long count = 0;
    t_atom *atoms = nullptr;
    atomarray_getatoms(palettes_of(s_palettes.user), &count, &atoms);
    for (long i = 0; i < count; ++i)
        s_palettes.list.push_back(dictionary_at(atoms[i]));
}

bool name_has(const char *name, const char *suffix)
{
    return std::strstr(name, suffix) != nullptr;
}

void add_shipped_folder(short path)
{
    t_folderstate *folder = path_openfolder(path);
    if (!folder)
        return;
    char name[MAX_PATH_CHARS];
    t_fourcc type = 0;
    while (path_foldernextfile(folder, &type, name, 0)) {
        // The name "x.vylpalette" does not contain ".vylpat", as the two part at the last letter,
        // so it falls through to the second test.
        if (name_has(name, ".vylpat"))
            append_owned(colorpopup_readpalettepatcher(name, path));
        else if (name_has(name, ".vylpalette"))
            append_owned(colorpopup_readpalettefile(name, path));
    }
    path_closefolder(folder);
}

void add_shipped_palettes()
{
    t_linklist *folders = packages_createsubpathlist("palettes", 1);
    // The list carries folder path numbers in its pointer slots, hence the cast back to short. A
    // null list gives n = 0 and skips the loop.
    for (long i = 0, n = folders ? linklist_getsize(folders) : 0; i < n; ++i)
        add_shipped_folder(static_cast<short>(reinterpret_cast<intptr_t>(linklist_getindex(folders, i))));
    if (folders)
        object_free(folders);
}

// Copies the host colours from first up to but not including end, cut off at s_hostcount, into a
// read-only palette. Each colour becomes four floats in one flat "colors" list: with 42 host
// colours, the range 0 to 30 gives 120 atoms and a count of 30, and the range from 30 on gives 48
// atoms and a count of 12. Without a callback the palette is empty.
t_dictionary *host_palette(const char *label, long first, long end)
{
    std::vector<t_atom> colours;
    for (long n = first; s_hostcolor && n < end && n < s_hostcount; ++n) {
        t_jrgba c = {0, 0, 0, 0};
        s_hostcolor(&c, n);
        for (double v : {c.red, c.green, c.blue, c.alpha}) {
            t_atom a;
            atom_setfloat(&a, v);
            colours.push_back(a);
        }
    }
    t_dictionary *palette = dictionary_new();
    dictionary_appendsym(palette, gensym("label"), gensym(str_tr(label)));
    dictionary_appendatoms(palette, gensym("colors"), static_cast<long>(colours.size()), colours.data());
    dictionary_appendlong(palette, gensym("count"), static_cast<t_atom_long>(colours.size() / 4));
    dictionary_appendlong(palette, gensym("readonly"), 1);
    return palette;
}

// The colours are copied from the global style at this moment, so a later change to the style does
// not reach this palette.
void add_style_palette()
{
    t_dictionary *palette = dictionary_new();
    colorpopup_initpalette(palette, gensym("Style Colors"));
    dictionary_appendlong(palette, gensym("readonly"), 1);
    colorpopup_setstylecolors(reinterpret_cast<t_object *>(style_getglobal()), palette);
    append_owned(palette);
}

/* The slot's dictionary in a palette, or null when it has none there. */
t_dictionary *slot_of(t_dictionary *palette, long slot)
{
    t_object *array = nullptr;
    long count = 0;
    t_atom *atoms = nullptr;
    if (!palette || dictionary_getatomarray(palette, gensym("usercolors"), &array) != KERNEL_ERR_NONE ||
        atomarray_getatoms(reinterpret_cast<t_atomarray *>(array), &count, &atoms) != KERNEL_ERR_NONE || slot < 0 ||
        slot >= count)
        return nullptr;
    return dictionary_at(atoms[slot]);
}

// A null palette or one without a "readonly" entry counts as changeable. Code that goes on to
// write must therefore check for the palette itself too, as slot_of does.
bool is_readonly(t_dictionary *palette)
{
    t_atom_long readonly = 0;
    return palette && dictionary_getlong(palette, gensym("readonly"), &readonly) == KERNEL_ERR_NONE && readonly;
}

} // namespace

// A null callback forces the count to 0, so the two values cannot disagree.
void colorpopup_set_host_colors(t_jrgba *(*color)(t_jrgba *, long), long count)
{
    s_hostcolor = color;
    s_hostcount = color ? count : 0;
}

// The user dictionary doubles as the mark that the list is built, so further calls do nothing. The
// order of the calls is the menu order. User palettes come first, which makes index 0, the first
// current palette, one that can be changed.
void colorpopup_initpalettes(void)
{
    if (s_palettes.user)
        return;
    add_user_palettes();
    add_shipped_palettes();
    append_owned(host_palette("Sorn Colors 1", 0, 30));
    append_owned(host_palette("Sorn Colors 2", 30, s_hostcount));
    add_style_palette();
}

void colorpopup_freepalettes(void)
{
    for (t_dictionary *palette : s_palettes.owned)
        object_free(palette);
    if (s_palettes.user)
        object_free(s_palettes.user);
    // Resetting the whole struct drops the dangling list pointers, puts current back to -1 and
    // lets colorpopup_initpalettes build the list again.
    s_palettes = Palettes();
}

long colorpopup_palettecount(void)
{
    return static_cast<long>(s_palettes.list.size());
}

// Any index outside the list gives null, including the -1 that stands before the first popup. The
// functions working on the current palette rely on this.
t_dictionary *colorpopup_palette(long index)
{
    return index >= 0 && index < colorpopup_palettecount() ? s_palettes.list[index] : nullptr;
}

// The label wins over the file name. With neither, or with a bad index, the empty symbol is
// returned and not null, so callers can read s_name without a check.
t_symbol *colorpopup_palettename(long index)
{
    t_dictionary *palette = colorpopup_palette(index);
    t_symbol *name = nullptr;
    if (palette && (dictionary_getsym(palette, gensym("label"), &name) == KERNEL_ERR_NONE ||
                    dictionary_getsym(palette, gensym("filename"), &name) == KERNEL_ERR_NONE) &&
        name)
        return name;
    return gensym("");
}

// The names are in list order, so a position in the array is also a palette index. An empty list
// still allocates room for one pointer.
void colorpopup_getpalettenames(long *count, t_symbol ***names)
{
    if (!count || !names)
        return;
    *count = colorpopup_palettecount();
    *names = reinterpret_cast<t_symbol **>(sysmem_newptr(sizeof(t_symbol *) * (*count > 0 ? *count : 1)));
    for (long i = 0; *names && i < *count; ++i)
        (*names)[i] = colorpopup_palettename(i);
}

// Picks the first palette just once; a choice made earlier is kept, as current is then no longer
// negative.
void colorpopup_ensurecurrentpalette(void)
{
    if (s_palettes.current < 0)
        colorpopup_setcurrentpalette(0);
}

long colorpopup_currentpalette(void)
{
    return s_palettes.current;
}

// The index and the name are set together here, so the label shown matches the palette. The index
// is not checked: one outside the list is kept, with an empty name.
void colorpopup_setcurrentpalette(long index)
{
    s_palettes.current = index;
    s_palettes.currentname = colorpopup_palettename(index);
}

long colorpopup_currentpaletteisreadonly(void)
{
    return is_readonly(colorpopup_palette(s_palettes.current));
}

// Shows the current palette in the popup's label and grid, either of which may be absent. A
// palette found at current means colorpopup_setcurrentpalette has run, so currentname is set when
// it is read below.
void colorpopup_setpalette(t_colorpopup_palettehost *popup)
{
    t_dictionary *palette = colorpopup_palette(s_palettes.current);
    if (!popup || !palette)
        return;
    t_atom text;
    atom_setsym(&text, gensym((std::string(s_palettes.currentname->s_name) + "  \u25BE").c_str()));
    if (popup->namelabel)
        object_method_typed(popup->namelabel, gensym("set"), 1, &text, nullptr);
    if (popup->grid)
        object_method(popup->grid, gensym("palette"), palette);
}

// Stops at the last palette without wrapping round: with 5 palettes and current at 4, nothing
// happens.
void colorpopup_nextpalette(t_colorpopup_palettehost *popup)
{
    if (s_palettes.current + 1 >= colorpopup_palettecount())
        return;
    colorpopup_setcurrentpalette(s_palettes.current + 1);
    colorpopup_setpalette(popup);
}

void colorpopup_prevpalette(t_colorpopup_palettehost *popup)
{
    if (s_palettes.current <= 0)
        return;
    colorpopup_setcurrentpalette(s_palettes.current - 1);
    colorpopup_setpalette(popup);
}

void colorpopup_storecolorinuserpalette(t_colorpopup_palettehost *popup, long slot)
{
    if (!popup || !popup->grid)
        return;
    long count = 0;
    t_atom *atoms = nullptr;
    // The grid is asked for the slot's colour and hands back an atom array, which this function
    // frees at the end, even when the palette is read-only and nothing is stored.
    object_method(popup->grid, gensym("getcolorinfo"), reinterpret_cast<void *>(slot), &count, &atoms);
    t_dictionary *palette = colorpopup_palette(s_palettes.current);
    t_dictionary *target = is_readonly(palette) ? nullptr : slot_of(palette, slot);
    if (target) {
        // No colour from the grid means the slot was emptied, so its entry is removed and not left
        // with the old colour.
        if (count > 0 && atoms)
            dictionary_appendatoms(target, gensym("colorinfo"), count, atoms);
        else
            dictionary_deleteentry(target, gensym("colorinfo"));
        popup->palettechanged = 1;
    }
    if (atoms)
        sysmem_freeptr(atoms);
}

void colorpopup_storeuserpalettes(void)
{
    // The preferences get a clone, so they and the live palettes are freed independently. Later
    // edits reach the preferences on the next call.
    if (s_palettes.user)
        dictionary_appenddictionary(simpleprefs_dictionary(), gensym("userpalettes"),
                                    reinterpret_cast<t_object *>(dictionary_clone(s_palettes.user)));
}

void colorpopup_importpalette(void)
{
    char name[MAX_PATH_CHARS] = "";
    short path = 0;
    t_fourcc type = 0;
    const t_fourcc types[] = {k_palettetype};
    if (open_dialog(name, &path, &type, types, 1) != 0)
        return;
    // The new palette goes to the end, so existing indexes, the current one included, stay valid.
    // It does not become current.
    append_owned(colorpopup_readpalettefile(name, path));
}

void colorpopup_exportpalette(void)
{
    t_dictionary *palette = colorpopup_palette(s_palettes.current);
    if (!palette)
        return;
    char name[MAX_PATH_CHARS] = "";
    std::strncpy(name, str_tr("untitled"), sizeof name - 1);
    short path = 0;
    t_fourcc type = 0;
    const t_fourcc types[] = {k_palettetype};
    if (saveasdialog_extended(name, &path, &type, types, 1) != 0 || !*name)
        return;
    std::string file = name;
    const size_t dot = file.rfind('.');
    // The label is the name up to its last dot: "blue.vylpalette" gives "blue". A name without a
    // dot, or with its last dot in front, is used whole.
    const std::string label = dot == std::string::npos || dot == 0 ? file : file.substr(0, dot);
    // The length is tested first because the subtraction would wrap round on a name shorter than
    // the 11 characters of the extension. "blue" is written as "blue.vylpalette", and "blue.v2" as
    // "blue.v2.vylpalette" with the label "blue".
    if (file.size() < 11 || file.compare(file.size() - 11, 11, ".vylpalette") != 0)
        file += ".vylpalette";
    // The new label is set on a clone, so the palette in the list keeps its own name.
    t_dictionary *copy = dictionary_clone(palette);
    dictionary_appendsym(copy, gensym("label"), gensym(label.c_str()));
    dictionary_write(copy, file.c_str(), path);
    object_free(copy);
}

// Fills the palette's slots with the style's colour attributes until COLORPOPUP_SLOTS is reached.
// The slot advances only when a colour is stored, so skipped attributes leave no gaps: colour,
// number, colour fills slots 0 and 1.
void colorpopup_setstylecolors(t_object *style, t_dictionary *palette)
{
    long count = 0;
    t_symbol **names = nullptr;
    if (!style || !palette || object_attr_getnames(style, &count, &names) != KERNEL_ERR_NONE)
        return;
    const bool global = style == reinterpret_cast<t_object *>(style_getglobal());
    long slot = 0;
    for (long i = 0; i < count && slot < COLORPOPUP_SLOTS; ++i) {
        long ac = 0;
        t_atom *av = nullptr;
        if (object_attr_attr_getvalueof(style, names[i], gensym("style"), &ac, &av) != KERNEL_ERR_NONE)
            continue;
        // The test result is taken before av is freed, and av is freed before the skip below, so
        // no path leaks it.
        const bool rgba = ac > 0 && atom_getsym(av) == gensym("rgba");
        sysmem_freeptr(av);
        // The global style offers all its rgba attributes; any other style only those that
        // object_attr_isstyleattr accepts.
        if (!rgba || (!global && !object_attr_isstyleattr(style, names[i])))
            continue;
        t_jrgba c = {0, 0, 0, 1};
        object_attr_getjrgba(style, names[i], &c);
        colorpopup_store(palette, slot++, &c);
    }
    sysmem_freeptr(names);
}
