/*
 * Restoring a patcher from its patcher dictionary: the patcher's own
 * attributes and file identity, in the settled order, then the contents
 * through jpatcher_pastefromdictionary.  A document is outside input: a
 * key of the wrong type is refused by the attribute's setter and leaves
 * the default, and nothing here trusts a count it reads.
 */
#include <utility>
#include <vector>

#include "jpatcher_messages.h"
#include "vyl/internal/atom.h"
#include "vyl/internal/attr_args.h"
#include "vyl/internal/attr_attr.h"
#include "vyl/internal/dictionary.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/object.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/jpatcher.h"
#include "vyl/internal/jpatchercontroller.h"
#include "vyl/internal/jstyle.h"
#include "vyl/preferences.h"
#include "vyl/fileformat.h"
#include "vyl/locatefile.h"
#include "vyl/internal/device_load.h"
#include "vyl/internal/obex.h"
#include "vyl/internal/strings.h"

namespace vyl::patcher {
namespace {

double (*s_font_ratio)(t_symbol *font, double size) = nullptr;

/* An absent key takes the class prototype's value of the attribute. */
bool from_prototype(t_jpatcher *x, t_dictionary *d, const char *key, const char *attr)
{
    if (dictionary_hasentry(d, gensym(key)))
        return false;
    t_dictionary *prototype = dictionary_prototypefromclass(object_class(&x->p_ob));
    long count = 0;
    t_atom *atoms = nullptr;
    if (prototype && dictionary_getatoms(prototype, gensym(attr), &count, &atoms) == KERNEL_ERR_NONE && count > 0)
        object_attr_setvalueof(&x->p_ob, gensym(attr), count, atoms);
    return true;
}

/* Sets the attribute from the key's atoms when the key is present. */
void attr_from(t_jpatcher *x, t_dictionary *d, const char *key, const char *attr = nullptr)
{
    long count = 0;
    t_atom *atoms = nullptr;
    if (dictionary_getatoms(d, gensym(key), &count, &atoms) == KERNEL_ERR_NONE && count > 0)
        object_attr_setvalueof(&x->p_ob, gensym(attr ? attr : key), count, atoms);
}

/* The same with the prototype's value for an absent key. */
void attr_or_prototype(t_jpatcher *x, t_dictionary *d, const char *key, const char *attr = nullptr)
{
    if (!from_prototype(x, d, key, attr ? attr : key))
        attr_from(x, d, key, attr);
}

/* A rectangle key: exactly four numbers, else the attribute keeps its value. */
void rect_from(t_jpatcher *x, t_dictionary *d, const char *key, const char *attr = nullptr)
{
    long count = 0;
    t_atom *atoms = nullptr;
    if (from_prototype(x, d, key, attr ? attr : key))
        return;
    if (dictionary_getatoms(d, gensym(key), &count, &atoms) != KERNEL_ERR_NONE || count != 4)
        return;
    for (long k = 0; k < 4; ++k)
        if (atom_gettype(atoms + k) != ATOMTYPE_LONG && atom_gettype(atoms + k) != ATOMTYPE_FLOAT)
            return;
    object_attr_setvalueof(&x->p_ob, gensym(attr ? attr : key), count, atoms);
}

bool long_of(t_dictionary *d, const char *key, t_atom_long *value)
{
    t_atom a;
    if (dictionary_getatom(d, gensym(key), &a) != KERNEL_ERR_NONE)
        return false;
    if (atom_gettype(&a) != ATOMTYPE_LONG && atom_gettype(&a) != ATOMTYPE_FLOAT)
        return false;
    *value = atom_getlong(&a);
    return true;
}

t_symbol *symbol_of(t_dictionary *d, const char *key)
{
    t_atom a;
    if (dictionary_getatom(d, gensym(key), &a) != KERNEL_ERR_NONE || atom_gettype(&a) != ATOMTYPE_SYM)
        return nullptr;
    return atom_getsym(&a);
}

/* Old documents stored font sizes in points of another screen: the size
   is scaled by the font's height-to-character-height ratio when the font
   can be measured, else kept. */
void read_fontsize(t_jpatcher *x, t_dictionary *d)
{
    if (x->p_fileversion >= 1) {
        attr_from(x, d, "default_fontsize", "fontsize");
        return;
    }
    t_atom a;
    if (dictionary_getatom(d, gensym("default_fontsize"), &a) != KERNEL_ERR_NONE)
        return;
    if (atom_gettype(&a) != ATOMTYPE_LONG && atom_gettype(&a) != ATOMTYPE_FLOAT)
        return;
    double size = jpatcher_convertoldfontsize(object_attr_getsym(&x->p_ob, gensym("fontname")), atom_getfloat(&a));
    object_attr_setfloat(&x->p_ob, gensym("fontsize"), size);
}

void read_flags(t_jpatcher *x, t_dictionary *d)
{
    static const char *const keys[] = {
        "subpatcher_template", "bglocked", "boxanimatetime", "openinpresentation", "globalpatchername",
        "toolbarid", "tallnewobj", "objectsnaponopen", "statusbarvisible", "toolbarvisible",
        "lefttoolbarpinned", "toptoolbarpinned", "righttoolbarpinned", "bottomtoolbarpinned",
        "toolbars_unpinned_last_save", "enablehscroll", "enablevscroll", "defaultfocusbox", "imprint",
        "devicewidth", "showrootpatcherontab", "workspacedisabled", "helpsidebarclosed", "description",
        "digest", "tags", "assistshowspatchername", "isolateaudio", "enabletransparentbgwithtitlebar", "style"};
    for (const char *key : keys)
        attr_from(x, d, key);
    x->p_presentation = x->p_openinpresentation;
    t_atom_long value = 0;
    x->p_gridonopen = long_of(d, "gridonopen", &value) && value == 2;
    x->p_gridsnaponopen = long_of(d, "gridsnaponopen", &value) && value == 2;
}

void read_gridsize(t_jpatcher *x, t_dictionary *d)
{
    long count = 0;
    t_atom *atoms = nullptr;
    if (dictionary_getatoms(d, gensym("gridsize"), &count, &atoms) != KERNEL_ERR_NONE || count != 2)
        return;
    for (int k = 0; k < 2; ++k)
        if (atom_gettype(atoms + k) == ATOMTYPE_LONG || atom_gettype(atoms + k) == ATOMTYPE_FLOAT)
            x->p_gridsize[k] = atom_getfloat(atoms + k);
}

/* A fixed initial window place moves "defrect"; a fixed size resizes it. */
void apply_openrect(t_jpatcher *x)
{
    const t_rect &o = x->p_openrect;
    if (o.x != 0 && o.y != 0) {
        x->p_defrect.x = o.x;
        x->p_defrect.y = o.y;
    }
    if (o.width != 0 && o.height != 0) {
        x->p_defrect.width = o.width;
        x->p_defrect.height = o.height;
    }
}

void read_identity(t_jpatcher *x, t_dictionary *d)
{
    if (t_symbol *name = symbol_of(d, "name"))
        x->p_name = name;
    attr_from(x, d, "title");
    attr_from(x, d, "noedit");
    // A loader that cannot say in the document where the patcher lives
    // (a device and its collective) puts the file and folder in the
    // extension record.
    t_symbol *filename = symbol_of(d, "filename");
    if (!filename)
        object_obex_lookupsym(&x->p_ob, gensym("filename"), &filename);
    t_atom_long vol = 0;
    bool has_vol = long_of(d, "vol", &vol) || object_obex_lookuplong(&x->p_ob, gensym("vol"), &vol) == KERNEL_ERR_NONE;
    has_vol = has_vol && vol >= -32768 && vol <= 32767;
    if (filename && filename->s_name[0] && has_vol && vol != 0)
        jpatcher_filename(&x->p_ob, filename->s_name, static_cast<short>(vol));
    else if (has_vol)
        x->p_path = static_cast<short>(vol);
}

/* The arguments a patcher was opened with stay with it, as an instance
   attribute the inspector does not show. */
void read_arguments(t_jpatcher *x, t_dictionary *d)
{
    long count = 0;
    t_atom *atoms = nullptr;
    if (dictionary_getatoms(d, gensym("arguments"), &count, &atoms) != KERNEL_ERR_NONE || count <= 0)
        return;
    if (object_addattr_atoms(&x->p_ob, "arguments", gensym("atom"), 0, count, atoms) != KERNEL_ERR_NONE)
        return;
    t_atom on;
    atom_setlong(&on, 1);
    object_attr_addattr_atoms(&x->p_ob, "arguments", "invisible", gensym("long"), 0, 1, &on);
}

/* The toolbar items a document adds and leaves out. */
void read_toolbar_items(t_jpatcher *x, t_dictionary *d)
{
    const std::pair<const char *, const char *> lists[] = {{"toolbaradditions", "includetoolbaritem"},
                                                           {"toolbarexclusions", "excludetoolbaritem"}};
    for (const auto &entry : lists) {
        long count = 0;
        t_atom *atoms = nullptr;
        if (dictionary_getatoms(d, gensym(entry.first), &count, &atoms) != KERNEL_ERR_NONE)
            continue;
        for (long k = 0; k < count; ++k)
            if (atom_gettype(atoms + k) == ATOMTYPE_SYM)
                object_method(&x->p_ob, gensym(entry.second), atom_getsym(atoms + k));
    }
}

/* A document saved with every value written ("imprint") is read with
   the current object defaults instead, when the preference asks so. */
void apply_imprinted_defaults(t_jpatcher *x, t_dictionary *d)
{
    t_atom_long imprint = 0;
    if (!long_of(d, "imprint", &imprint) || !imprint || !preferences_getchar("imprint_setdefaults"))
        return;
    std::vector<t_object *> boxes = x->p_boxes->items();
    if (!boxes.empty())
        jpatchercontroller_setdefaults(x->p_controller, static_cast<long>(boxes.size()), boxes.data(), 0);
}

} // namespace

constexpr t_fourcc kJsonType = 0x4A534F4E;    // 'JSON'
constexpr t_fourcc kSnippetType = 0x6D536E70; // 'mSnp'

t_symbol *sym_building_box()
{
    static t_symbol *const s = gensym("###box###");
    return s;
}

/* The box a subpatcher is read for, held (not owned) while it reads. */
void hold_building_box(t_jpatcher *x, t_dictionary *d)
{
    t_object *box = nullptr;
    if (dictionary_getdictionary(d, sym_building_box(), &box) == KERNEL_ERR_NONE && box)
        object_obex_storeflags(&x->p_ob, sym_building_box(), box, OBJ_FLAG_REF);
}

/* A snippet file read without its information is named after the file. */
void read_snippetinfo(t_jpatcher *x, t_dictionary *d)
{
    t_object *info = nullptr;
    if (dictionary_getdictionary(d, gensym("snippetinfo"), &info) == KERNEL_ERR_NONE && info) {
        t_dictionary *copy = dictionary_clone(reinterpret_cast<t_dictionary *>(info));
        if (copy)
            object_obex_store(&x->p_ob, gensym("snippetinfo"), reinterpret_cast<t_object *>(copy));
        return;
    }
    t_path_fileinfo file{};
    // The file's own name, suffix and all: the patcher's name has lost it.
    t_symbol *file_name = x->p_filename;
    if (!file_name || !file_name->s_name[0] || !x->p_path ||
        path_fileinfo(file_name->s_name, x->p_path, &file) != 0 || file.type != kSnippetType)
        return;
    char name[512];
    strncpy_zero(name, file_name->s_name, sizeof name);
    const t_fourcc types[] = {kJsonType, kSnippetType};
    fileformat_stripsuffix(name, types, 2);
    t_dictionary *made = dictionary_new();
    dictionary_appendsym(made, gensym("name"), gensym(name));
    object_obex_store(&x->p_ob, gensym("snippetinfo"), reinterpret_cast<t_object *>(made));
}

/* The edit history the document was saved with. */
void read_undo(t_jpatcher *x, t_dictionary *d)
{
    t_object *undo = nullptr;
    if (x->p_controller && dictionary_getdictionary(d, gensym("undo"), &undo) == KERNEL_ERR_NONE && undo)
        jpatchercontroller_restoreundofromdictionary(x->p_controller, reinterpret_cast<t_dictionary *>(undo));
}

/* The patcher's own entries, before its contents. */
static void read_attributes(t_jpatcher *x, t_dictionary *d)
{
    hold_building_box(x, d);
    if (fileutils_get_avyd_info())
        x->p_toolbarid = gensym("projectpatcher");
    add_fallback_appversion(d);
    read_arguments(x, d);
    t_atom_long version = 0;
    long_of(d, "fileversion", &version);
    x->p_fileversion = version;
    t_symbol *space = symbol_of(d, "classnamespace");
    x->p_classnamespace = space && space->s_name[0] ? space : gensym("box");
    // Documents save the window rectangle as "rect"; without a view yet
    // it goes to "defrect", where the patcher opens.
    rect_from(x, d, "rect");
    rect_from(x, d, "defrect");
    rect_from(x, d, "openrect");
    attr_from(x, d, "bgcolor", "locked_bgcolor");
    attr_or_prototype(x, d, "default_fontname", "fontname");
    attr_or_prototype(x, d, "default_fontface", "fontface");
    read_fontsize(x, d);
    read_flags(x, d);
    jpatcher_restoredependencies(&x->p_ob, d);
    read_gridsize(x, d);
    read_identity(x, d);
    apply_openrect(x);
    read_undo(x, d);
    read_snippetinfo(x, d);
    jpatcher_stylecolors_fromdictionary(&x->p_ob, d);
    colors_fromdictionary(x, d);
    read_toolbar_items(x, d);
}

void patcher_fromdictionary(t_jpatcher *x, t_dictionary *d)
{
    {
        WrongEntries wrong(x, d, WrongEntries::Owner::PATCHER);
        read_attributes(x, d);
        jpatcher_pastefromdictionary(&x->p_ob, d);
        apply_imprinted_defaults(x, d);
    }
    carry_patcher_entries(x, d);
    object_obex_chuck(&x->p_ob, sym_building_box());
    x->p_fileversion = 1;
}

void add_fallback_appversion(t_dictionary *d)
{
    if (dictionary_hasentry(d, gensym("appversion")))
        return;
    if (t_dictionary *version = jpatcher_fallback_version())
        dictionary_appenddictionary(d, gensym("appversion"), reinterpret_cast<t_object *>(version));
}

} // namespace vyl::patcher

void jpatcher_set_font_ratio_hook(double (*ratio)(t_symbol *font, double size))
{
    vyl::patcher::s_font_ratio = ratio;
}

double jpatcher_convertoldfontsize(t_symbol *font, double size)
{
    double ratio = vyl::patcher::s_font_ratio ? vyl::patcher::s_font_ratio(font, size) : 0;
    return ratio > 0 ? size * 1.333333333333 / ratio : size;
}
