/*
 * The box class "param_hub_windata": the Parameters window's table, one
 * row per parameter record of the hub and one column per setting.  It
 * answers the table view's questions about each cell (texts, values,
 * menus, what may be edited), hands every edit to the editing controller
 * of the record's patcher as one undoable change, runs the tool menu
 * (reveal, set to the initial value, update the initial value), and keeps
 * its rows in step with the hub's notices.
 */
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "param_hub_columns.h"
#include "param_hub_window_record.h"
#include "param_table_box.h"

#include "vyl/atom_format.h"
#include "vyl/attr_args.h"
#include "vyl/attr_attr.h"
#include "vyl/attr_dictionary.h"
#include "vyl/attribute.h"
#include "vyl/class.h"
#include "vyl/color_attributes.h"
#include "vyl/dictionary.h"
#include "vyl/internal/attr_dictionary.h"
#include "vyl/internal/jcolor.h"
#include "vyl/internal/jdataview.h"
#include "vyl/internal/table_window.h"
#include "vyl/internal/jpatchercontroller.h"
#include "vyl/internal/object_reveal.h"
#include "vyl/internal/parameter.h"
#include "vyl/internal/translation.h"
#include "vyl/internal/types.h"
#include "vyl/jbox.h"
#include "vyl/jdataview.h"
#include "vyl/jgraphics_draw.h"
#include "vyl/jgraphics_font.h"
#include "vyl/jgraphics_path.h"
#include "vyl/jgraphics_pattern.h"
#include "vyl/jgraphics_view.h"
#include "vyl/jgraphics_textlayout.h"
#include "vyl/jpatcher.h"
#include "vyl/memory.h"
#include "vyl/mess.h"
#include "vyl/obex.h"
#include "vyl/object.h"
#include "vyl/parameter.h"
#include "vyl/patcherview.h"
#include "vyl/registration.h"
#include "vyl/symbol.h"

namespace vyl::paramwindows {
namespace {

// Shows the hub's records as table rows, using the record pointer itself as the row id, so that a
// callback leads straight to its record. make_table gives each column message names which
// param_hub_windata_initclass has registered, and the table calls back through them for texts,
// values, menus and edits. A cell edit goes to the patcher's controller, not to the record, and
// changes come back as hub notices that redraw or enable cells. The list and the set of rows must
// hold the same records, because delete_row relies on it.
t_class *s_class = nullptr;

/* The sort the table view handed over last; one window sorts at a time. */
t_jdataview_sortrecord s_sort = {};

// These are the stored values of parameter_type. They must keep the order of its names below, and
// the first three must stay together for the range tests.
enum { TYPE_FLOAT, TYPE_INT, TYPE_ENUM, TYPE_BLOB, TYPE_FILE };

t_symbol *sym(const char *text)
{
    return gensym(text);
}

t_object *record_of(t_rowref rowid)
{
    return static_cast<t_object *>(rowid);
}

// ---- Names of values ----

struct ValueNames {
    // A name's position is the stored value, so entries can't be reordered: in the unit styles
    // "Midi Note" is 8 and "Native (Type)" is 10.
    const char *attribute;
    std::vector<const char *> names;
};

const std::vector<ValueNames> &value_names()
{
    static const std::vector<ValueNames> tables = {
        {"parameter_type", {"Float", "Int", "Enum", "Blob", "File"}},
        {"parameter_unitstyle",
         {"Int", "Float", "Time (ms)", "Frequency (Hz)", "Loudness (dB)", "Percent (%)", "Pan", "Semitone",
          "Midi Note", "Custom", "Native (Type)"}},
        {"parameter_modmode", {"None", "Unipolar", "Bipolar", "Additive", "Absolute"}},
        {"parameter_invisible", {"Automated and Stored", "Stored Only", "Hidden"}},
    };
    return tables;
}

// Null means that the column has no fixed names. Callers use that to tell plain values from named
// ones.
const ValueNames *names_of(t_symbol *colname)
{
    for (const ValueNames &t : value_names())
        if (colname && std::strcmp(t.attribute, colname->s_name) == 0)
            return &t;
    return nullptr;
}

/* The translated name of a value, empty outside the table. */
const char *value_name(const ValueNames &table, t_atom_long value)
{
    // The test for negative values comes before the cast to size_t. For parameter_type, 1 gives
    // "Int" and 5 gives an empty text.
    return value >= 0 && size_t(value) < table.names.size() ? str_tr(table.names[size_t(value)]) : "";
}

/* The value a chosen name stands for; another name gives the fallback. */
t_atom_long value_named(const ValueNames &table, t_symbol *chosen, t_atom_long fallback)
{
    // Both the translated and the untranslated name are accepted, since the menu shows translated
    // ones. For parameter_modmode "Bipolar" gives 2.
    for (size_t k = 0; chosen && k < table.names.size(); ++k)
        if (std::strcmp(chosen->s_name, str_tr(table.names[k])) == 0 || std::strcmp(chosen->s_name, table.names[k]) == 0)
            return t_atom_long(k);
    return fallback;
}

// ---- A record's values ----

t_atom_long type_of(t_object *record)
{
    return object_attr_getlong(record, sym("parameter_type"));
}

bool is_numeric(t_object *record)
{
    const t_atom_long type = type_of(record);
    // Float, Int and Enum are 0 to 2. Blob and File take the other path wherever this is asked.
    return type >= TYPE_FLOAT && type <= TYPE_ENUM;
}

// Owns the atoms that the attribute getter allocates and frees them when it goes out of scope. A
// symbol or number needed for longer must be copied out before that.
struct Atoms {
    long count = 0;
    t_atom *atoms = nullptr;
    Atoms(t_object *record, t_symbol *name) { object_attr_getvalueof(record, name, &count, &atoms); }
    ~Atoms() { sysmem_freeptr(atoms); }
    // A copy would free the same atoms twice.
    Atoms(const Atoms &) = delete;
    Atoms &operator=(const Atoms &) = delete;
};

std::string atoms_text(long count, t_atom *atoms)
{
    long size = 0;
    char *text = nullptr;
    if (count <= 0 || atom_gettext(count, atoms, &size, &text, ATOM_GETTEXT_RAW_SYMBOLS) != KERNEL_ERR_NONE || !text)
        return "";
    // The text is copied so that the buffer made by atom_gettext can be freed here. No atoms or a
    // failed conversion give an empty text.
    std::string out = text;
    sysmem_freeptr(text);
    return out;
}

/* The columns a Blob or File record shows a value in. */
bool shows_for(t_atom_long type, t_symbol *colname)
{
    // Columns outside this list stay blank for both types, so a Blob shows no range. The last line
    // adds the short name and the visibility for a Blob only.
    static const char *const both[] = {"parameter_longname",       "parameter_order",  "parameter_linknames",
                                       "parameter_vylval",         "parameter_initial_enable", "parameter_initial"};
    for (const char *name : both)
        if (colname == sym(name))
            return true;
    return type == TYPE_BLOB && (colname == sym("parameter_shortname") || colname == sym("parameter_invisible"));
}

/* How many entries a dictionary value holds; a preset store counts its
   slots. */
long entries_of(t_object *record, t_dictionary *d)
{
    t_object *owner = param_record_owner(record);
    // A preset store keeps its slots two levels down, under "pattrstorage" and then "slots".
    // Counting the outer dictionary would give the number of its own keys, not of the presets. If
    // either level is missing, the count is 0.
    if (owner && object_classname(owner) == sym("pattrstorage")) {
        t_object *store = nullptr, *slots = nullptr;
        if (dictionary_getdictionary(d, sym("pattrstorage"), &store) != KERNEL_ERR_NONE || !store ||
            dictionary_getdictionary(reinterpret_cast<t_dictionary *>(store), sym("slots"), &slots) !=
                KERNEL_ERR_NONE ||
            !slots)
            return 0;
        return long(dictionary_getentrycount(reinterpret_cast<t_dictionary *>(slots)));
    }
    return long(dictionary_getentrycount(d));
}

t_dictionary *dictionary_in(const Atoms &value)
{
    // Only the first atom is looked at. The pointer belongs to the record's value, so it is
    // borrowed and must not be freed by the caller.
    return value.count > 0 && atomisdictionary(value.atoms) ? static_cast<t_dictionary *>(atom_getobj(value.atoms))
                                                             : nullptr;
}

/* A Blob or File record's cell: "empty", a count of entries, or the
   value as text. */
std::string blob_text(t_object *record, t_symbol *colname)
{
    const t_atom_long type = type_of(record);
    // The type is answered before the owner is asked for, so it shows even for a record without an
    // owner.
    if (colname == sym("parameter_type"))
        return type == TYPE_BLOB ? str_tr("Blob") : type == TYPE_FILE ? str_tr("File") : "";
    if (!param_record_owner(record) || !shows_for(type, colname))
        return "";
    Atoms value(record, colname);
    // Two cases count as empty: no atoms at all, and an object atom that holds a null pointer.
    if (value.count <= 0 || (atom_gettype(value.atoms) == ATOMTYPE_OBJ && !atom_getobj(value.atoms)))
        return str_tr("empty");
    if (t_dictionary *d = dictionary_in(value)) {
        const long n = entries_of(record, d);
        char text[64];
        // The singular has its own phrase for translation. 0 takes the other branch and reads "0
        // entries".
        if (n == 1)
            std::snprintf(text, sizeof text, "%s", str_tr("1 entry"));
        else
            sprintf_tr(text, "%ld entries", n);
        return text;
    }
    return atoms_text(value.count, value.atoms);
}

std::string cell_text(t_object *record, t_symbol *colname)
{
    // Blob and File records must branch off first, because blob_text decides which of their
    // columns stay blank.
    if (!is_numeric(record))
        return blob_text(record, colname);
    // The stored number is replaced by its name, so a parameter_unitstyle of 6 reads "Pan".
    if (const ValueNames *table = names_of(colname))
        return value_name(*table, object_attr_getlong(record, colname));
    Atoms value(record, colname);
    return atoms_text(value.count, value.atoms);
}

// ---- The client's answers ----

void windata_getcelltext(t_param_hub_windata *, t_symbol *colname, t_rowref rowid, char *text, long size)
{
    // snprintf cuts a long text to the given size and ends it with a zero. Without a record or a
    // column the buffer is left as it came.
    if (size > 0 && record_of(rowid) && colname)
        std::snprintf(text, size_t(size), "%s", cell_text(record_of(rowid), colname).c_str());
}

bool numeric_column(t_symbol *colname)
{
    const ParamColumn *column = colname ? param_column_named(colname->s_name) : nullptr;
    return column && column->numeric;
}

void windata_getcellvalue(t_param_hub_windata *, t_symbol *colname, t_rowref rowid, long *count, t_atom *values)
{
    t_object *record = record_of(rowid);
    // The count comes in as the room in the array and goes out as the number of atoms written. It
    // is set to 0 first, so that the early return reports nothing.
    const long room = *count;
    *count = 0;
    if (!record || room < 1)
        return;
    // Named columns answer with the translated name as a symbol, not with the stored number.
    if (const ValueNames *table = names_of(colname)) {
        atom_setsym(values, sym(value_name(*table, object_attr_getlong(record, colname))));
        *count = 1;
        return;
    }
    const bool numeric = is_numeric(record);
    if (numeric || (param_record_owner(record) && shows_for(type_of(record), colname))) {
        Atoms value(record, colname);
        // A dictionary can't be handed over as plain cell atoms, so a text with its count takes
        // its place. Numeric records skip this test.
        if (t_dictionary *d = numeric ? nullptr : dictionary_in(value)) {
            char text[64];
            std::snprintf(text, sizeof text, "%lld entries", static_cast<long long>(dictionary_getentrycount(d)));
            atom_setsym(values, sym(text));
            *count = 1;
            return;
        }
        *count = value.count < room ? value.count : room;
        // No more atoms are copied than there is room for. With room for 1, a two-number range
        // gives just its first number.
        for (long k = 0; k < *count; ++k)
            values[k] = value.atoms[k];
    }
    // Reached when the record gave no atoms or the column doesn't apply to its type. The answer
    // then still holds one atom, of the kind that fits the column.
    if (*count == 0) {
        if (numeric_column(colname))
            atom_setlong(values, 0);
        else
            atom_setsym(values, sym("empty"));
        *count = 1;
    }
}

/* The enabled values of the owner's enum attribute, when it declares some. */
bool enum_enabled(t_object *record, const char *attribute, long n, char *flags)
{
    t_object *owner = param_record_owner(record);
    long count = 0;
    t_atom *atoms = nullptr;
    // On failure the flags stay as the caller set them, so callers can fill in defaults first or
    // test the result.
    if (!owner || object_attr_getenumenabled(owner, sym(attribute), &count, &atoms) != KERNEL_ERR_NONE || !atoms)
        return false;
    // Values past the end of the owner's list are disabled: with n at 5 and three declared, the
    // last two flags become 0.
    for (long k = 0; k < n; ++k)
        flags[k] = k < count ? char(atom_getlong(atoms + k) != 0) : 0;
    sysmem_freeptr(atoms);
    return true;
}

/* The items of a column's menu, each with its enabled flag. */
std::vector<std::pair<std::string, bool>> menu_of(t_object *record, t_symbol *colname)
{
    std::vector<std::pair<std::string, bool>> items;
    const ValueNames *table = names_of(colname);
    const t_atom_long type = type_of(record);
    if (colname == sym("tool")) {
        const bool initial = Atoms(record, sym("parameter_initial")).count > 0;
        // The positions matter, because windata_tool_setvalue gets the index of the chosen item.
        // The separator counts as 1, so the two commands on the initial value are 2 and 3.
        return {{str_tr("Reveal in Patcher"), true},
                {"-", false},
                {str_tr("Set to Initial Value"), initial},
                {str_tr("Update Initial Value"), true}};
    }
    // A column without fixed names has an empty menu.
    if (!table)
        return items;
    const long n = long(table->names.size());
    // All items start enabled, and the branches below only take some away.
    std::vector<char> flags(size_t(n), 1);
    if (colname == sym("parameter_type")) {
        // With 0 there is no menu at all. With 1 Float, Int and Enum can be chosen, with 2 Blob as
        // well, and with 3 Blob alone. File is never offered as a choice, only shown greyed.
        const t_atom_long enable = object_attr_getlong(record, sym("parameter_type_enable"));
        if (enable == 0)
            return items;
        for (long k = 0; k < 3; ++k)
            flags[size_t(k)] = enable != 3;
        flags[TYPE_BLOB] = enable > 1;
        flags[TYPE_FILE] = 0;
    } else if (colname == sym("parameter_invisible")) {
        // Automation is offered for Float, Int and Enum only. The other two choices stay open to
        // every type.
        flags[0] = type >= TYPE_FLOAT && type <= TYPE_ENUM;
    } else if (colname == sym("parameter_unitstyle")) {
        // The result isn't needed: if the owner declares nothing, all styles stay enabled.
        enum_enabled(record, "parameter_unitstyle", n, flags.data());
    } else if (colname == sym("parameter_modmode") && !enum_enabled(record, "parameter_modmode", n, flags.data())) {
        // The defaults when the owner declares none: a Float may use all five modes, an Int only
        // "None" (0) and "Absolute" (4), and other types no mode.
        for (long k = 0; k < n; ++k)
            flags[size_t(k)] = type == TYPE_FLOAT || (type == TYPE_INT && (k == 0 || k == 4));
    }
    for (long k = 0; k < n; ++k)
        items.push_back({str_tr(table->names[size_t(k)]), flags[size_t(k)] != 0});
    return items;
}

void windata_getcellmenu(t_param_hub_windata *, t_symbol *colname, t_rowref rowid, long *count, t_atom *items,
                         char **enabled, long *)
{
    const long room = *count;
    *count = 0;
    if (t_object *record = record_of(rowid))
        vyl::inspector::table_fillmenu(menu_of(record, colname), room, count, items, enabled);
}

long windata_getcelleditable(t_param_hub_windata *x, t_symbol *colname, t_rowref rowid)
{
    // Comes first, so a disabled table blocks the tool cell too.
    if (x->disabled)
        return 0;
    // "tool" is no attribute of the record, so the record isn't asked about it.
    return colname == sym("tool") ? 1 : param_record_display_enabled(record_of(rowid), colname);
}

void windata_getcelltextcolor(t_param_hub_windata *x, t_symbol *colname, t_rowref rowid, t_jrgba *colour)
{
    // The colour is written only for a disabled cell. Otherwise the caller's own colour stays.
    if (x->disabled || !param_record_display_enabled(record_of(rowid), colname))
        jcolor_getcolor(sym("inspector_disabled_text"), colour, nullptr);
}

t_object *windata_getrowobject(t_param_hub_windata *, t_rowref rowid)
{
    return record_of(rowid);
}

void windata_rowcomponent(t_param_hub_windata *, t_symbol *colname, t_rowref, long *kind, long *options,
                          t_symbol **)
{
    // All columns but the tool's share this function, so the kind is looked up from the column
    // name at each call. An unknown name is treated as text.
    const ParamColumn *column = colname ? param_column_named(colname->s_name) : nullptr;
    *kind = column ? column->component : long(JCOLUMN_COMPONENT_TEXTEDITOR);
    *options = 0;
}

void windata_tool_rowcomponent(t_param_hub_windata *, t_symbol *, t_rowref, long *kind, long *options, t_symbol **)
{
    *kind = JCOLUMN_COMPONENT_MENU;
    *options = 1 | 4; // the chosen item comes back as its index; the cell shows the tool circle
}

// ---- Edits ----

t_object *patcher_of(t_object *owner)
{
    t_object *patcher = nullptr;
    // The patcher is found through the object's "#P" entry. Without an owner or an entry the
    // result is null, and callers then do nothing.
    if (owner)
        object_obex_lookup(owner, sym("#P"), &patcher);
    return patcher;
}

/* The atoms an edit of the column gives the attribute. */
std::vector<t_atom> converted(t_symbol *colname, long count, t_atom *atoms)
{
    // The three lists fix the atom type that an attribute gets, whatever the table sends: a float
    // 4.7 for parameter_steps becomes the integer 4. An edit without atoms gives 0, or an empty
    // symbol for the texts.
    static const char *const longs[] = {"parameter_order", "parameter_linknames", "parameter_initial_enable",
                                        "parameter_steps", "parameter_defer"};
    static const char *const floats[] = {"parameter_sornval", "parameter_exponent", "parameter_speedlim"};
    static const char *const symbols[] = {"parameter_units", "parameter_info", "parameter_annotation_name"};
    const bool any = count > 0 && atoms;
    t_atom one;
    for (const char *name : longs)
        if (colname == sym(name)) {
            atom_setlong(&one, any ? atom_getlong(atoms) : 0);
            return {one};
        }
    for (const char *name : floats)
        if (colname == sym(name)) {
            atom_setfloat(&one, any ? atom_getfloat(atoms) : 0);
            return {one};
        }
    for (const char *name : symbols)
        if (colname == sym(name)) {
            atom_setsym(&one, any && atom_gettype(atoms) == ATOMTYPE_SYM ? atom_getsym(atoms) : sym(""));
            return {one};
        }
    if (const ValueNames *table = names_of(colname)) {
        t_symbol *chosen = any && atom_gettype(atoms) == ATOMTYPE_SYM ? atom_getsym(atoms) : nullptr;
        // A name that isn't in the table falls back to 10, "Native (Type)", for the unit style and
        // to 0, the first name, for the others.
        atom_setlong(&one, value_named(*table, chosen, colname == sym("parameter_unitstyle") ? 10 : 0));
        return {one};
    }
    // Columns outside the lists, such as the range or the initial value, pass their atoms on as
    // they came, since they may hold several.
    return any ? std::vector<t_atom>(atoms, atoms + count) : std::vector<t_atom>{};
}

/* One undoable change through the controller of the owner's patcher;
   dropped without one. */
void windata_setvalue(t_param_hub_windata *x, t_symbol *colname, t_rowref rowid, long count, t_atom *atoms)
{
    t_object *record = record_of(rowid);
    t_object *patcher = patcher_of(param_record_owner(record));
    t_object *controller = patcher ? jpatcher_get_controller(patcher) : nullptr;
    // The controller comes from the owner's patcher, so a record whose owner sits in no patcher
    // can't be edited here.
    if (x->disabled || !controller || !colname)
        return;
    std::vector<t_atom> value = converted(colname, count, atoms);
    // The controller knows the parameter by its long name. It is read before the change, so
    // renaming works too: the old name finds the parameter and the value holds the new one.
    jpatchercontroller_setparameterattr(controller, object_attr_getsym(record, sym("parameter_longname")), colname,
                                        long(value.size()), value.data());
}

void reveal(t_object *record)
{
    t_object *owner = param_record_owner(record), *box = nullptr;
    t_object *patcher = patcher_of(owner);
    if (owner)
        object_obex_lookup(owner, sym("#B"), &box);
    t_object *view = patcher ? jpatcher_get_firstview(patcher) : nullptr;
    // Needs a view of the patcher and the owner's box from its "#B" entry. With the patcher
    // closed, nothing happens.
    if (view && box)
        object_tinge(view, 1, &box, nullptr);
}

void set_to_initial(t_object *record)
{
    Atoms initial(record, sym("parameter_initial"));
    t_object *owner = param_record_owner(record);
    // Needs an owner, a stored value and the enable flag. The value goes straight to the owner,
    // not through the controller that cell edits use.
    if (owner && initial.count > 0 && object_attr_getlong(record, sym("parameter_initial_enable")))
        object_attr_setvalueof(owner, sym("valueof"), initial.count, initial.atoms);
}

void update_initial(t_object *record)
{
    // With the flag off, this call only turns it on. With the flag already on, the owner is asked
    // to take its current value as the initial one.
    if (!object_attr_getlong(record, sym("parameter_initial_enable")))
        object_attr_setlong(record, sym("parameter_initial_enable"), 1);
    else if (t_object *owner = param_record_owner(record))
        object_parameter_current_to_initial(owner);
}

void windata_tool_setvalue(t_param_hub_windata *x, t_symbol *, t_rowref rowid, long count, t_atom *atoms)
{
    t_object *record = record_of(rowid);
    if (!record || count < 1 || !atoms || x->disabled)
        return;
    // The cases are positions in the list that menu_of builds for "tool". The separator, 1, falls
    // to the default, and the two places must change together.
    switch (atom_getlong(atoms)) {
    case 0:
        reveal(record);
        break;
    case 2:
        set_to_initial(record);
        break;
    case 3:
        update_initial(record);
        break;
    default:
        break;
    }
}

// ---- Painting the tool cell ----

void windata_tool_paint(t_param_hub_windata *x, t_object *view, t_symbol *, t_rowref rowid, long, long, double width,
                        double height)
{
    t_jgraphics *g = view ? patcherview_get_jgraphics(view) : nullptr;
    t_object *record = record_of(rowid);
    if (!g || !record)
        return;
    const double hx = width / 2, hy = height / 2;
    // A record with parameter_bogus set gets a grey circle, any other a blue one.
    const t_jrgba circle = object_attr_getlong(record, sym("parameter_bogus")) ? t_jrgba{0.5, 0.5, 0.5, 1}
                                                                              : t_jrgba{61 / 255.0, 164 / 255.0,
                                                                                        181 / 255.0, 1};
    jgraphics_set_line_width(g, 3);
    jgraphics_set_source_jrgba(g, &circle);
    // The circle is 13 wide and begins 8 left of and above the cell's centre. In a cell of 21 by
    // 18 the centre is 10.5, 9 and the circle's corner is 2.5, 1.
    jgraphics_ellipse(g, hx - 8, hy - 8, 13, 13);
    jgraphics_fill(g);
    // Made at the first paint, since it needs a graphics context, then kept for later cells and
    // destroyed in windata_free. The return on failure comes before the font is made, so nothing
    // is left over.
    if (!x->tool_layout) {
        x->tool_layout = jtextlayout_withbgcolor(g, &circle);
        if (!x->tool_layout)
            return;
    }
    t_jfont *font = jfont_create("Arial", JGRAPHICS_FONT_SLANT_ITALIC, JGRAPHICS_FONT_WEIGHT_BOLD, 10);
    const t_jrgba white = {1, 1, 1, 1};
    jtextlayout_set(x->tool_layout, "p", font, hx - 5, hy - 10, 20, 20,
                    t_jgraphics_text_justification(JGRAPHICS_TEXT_JUSTIFICATION_LEFT | JGRAPHICS_TEXT_JUSTIFICATION_TOP),
                    JGRAPHICS_TEXTLAYOUT_NOWRAP);
    jtextlayout_settextcolor(x->tool_layout, &white);
    jtextlayout_draw(x->tool_layout, g);
    // The font is made for each paint and must be destroyed each time, unlike the layout.
    jfont_destroy(font);
}

// ---- Sorting, selection and clues ----

void windata_sortdata(t_param_hub_windata *, t_symbol *, t_jdataview_sortrecord *record)
{
    // Kept because windata_order_sort gets only two rows and can't otherwise know the direction. A
    // null record resets it to zeros, which reads as backwards.
    s_sort = record ? *record : t_jdataview_sortrecord{};
}

/* Hub order (the order, then the long name); reversed backwards. */
long windata_order_sort(void *a, void *b)
{
    // With orders 1 and 2 for a and b, b doesn't come before a, so the answer is 1 forwards and 0
    // backwards.
    const bool stays = !param_record_before(record_of(b), record_of(a));
    return s_sort.forwards ? stays : !stays;
}

void windata_selectedrow(t_param_hub_windata *, t_rowref rowid)
{
    t_object *owner = param_record_owner(record_of(rowid));
    // Selecting a row points the user to the owner in its patcher. Owners outside a patcher are
    // skipped.
    if (owner && patcher_of(owner))
        object_show_ifvisible(1, &owner, nullptr);
}

void windata_columnclue(t_param_hub_windata *, t_jcolumn *column, void *, char **headline, char **text, char *named)
{
    *headline = const_cast<char *>(sym("paramswindow")->s_name);
    *text = const_cast<char *>(jcolumn_getname(column)->s_name);
    *named = 1;
}

void windata_cellclue(t_param_hub_windata *, t_symbol *colname, t_rowref, char **headline, char **text, char *named,
                      char *usertext)
{
    *headline = const_cast<char *>(sym("paramswindow")->s_name);
    *text = const_cast<char *>(colname->s_name);
    *named = 1;
    *usertext = 0;
}

// ---- Rows ----

/* The columns whose cells are enabled one by one, as symbols. */
const std::vector<t_symbol *> &enabled_columns()
{
    // Built once on first use, because enable_cells walks the list for each row and would
    // otherwise look up every symbol again. Columns left out, such as the long name and the order,
    // are enabled or disabled only with their row.
    static const std::vector<t_symbol *> columns = [] {
        std::vector<t_symbol *> made;
        for (const char *name :
             {"parameter_type", "parameter_initial_enable", "parameter_initial", "parameter_range",
              "parameter_unitstyle", "parameter_units", "parameter_exponent", "parameter_steps", "parameter_modmode",
              "parameter_modrange", "parameter_sornval", "parameter_speedlim", "parameter_defer",
              "parameter_linknames", "parameter_invisible", "parameter_vylval", "parameter_annotation_name",
              "parameter_info"})
            made.push_back(gensym(name));
        return made;
    }();
    return columns;
}

/* The enabled states live in the table's views, and each view made later
   asks for them (windata_newpatcherview): with none, working them out
   reads every record's settings for nobody. */
bool shown_in_a_view(const t_param_hub_windata *x)
{
    return x->dv && x->dv->d_components && linklist_getsize(x->dv->d_components) > 0;
}

void enable_cells(t_param_hub_windata *x, t_object *record)
{
    if (!shown_in_a_view(x))
        return;
    // A disabled table turns every listed cell off without asking the record.
    for (t_symbol *name : enabled_columns())
        jdataview_enablecell(x->dv, name, record, !x->disabled && param_record_display_enabled(record, name));
}

void enable_row(t_param_hub_windata *x, t_object *record)
{
    // Looked up once, since this runs for each record of a fill.
    static t_symbol *const bogus = gensym("parameter_bogus");
    if (!shown_in_a_view(x))
        return;
    jdataview_enablerow(x->dv, record, !x->disabled && !object_attr_getlong(record, bogus));
    enable_cells(x, record);
}

/* Listens to the record for its row; false when it has one already. */
bool listen(t_param_hub_windata *x, t_object *record)
{
    // The set's insert does the test and the entry in one step. A record is thus attached to once,
    // which the single detach in delete_row relies on.
    if (!record || !x->shown->insert(record).second)
        return false;
    x->rows->push_back(record);
    object_attach_byptr(x, record);
    return true;
}

void add_row(t_param_hub_windata *x, t_object *record)
{
    if (!listen(x, record))
        return;
    jdataview_addrow(x->dv, record);
    // Comes after the row is in the table, since the states are set on the row itself.
    enable_row(x, record);
}

void delete_row(t_param_hub_windata *x, t_object *record)
{
    // Erasing from the set also tells whether the record was shown, so a second removal or an
    // unknown record ends here.
    if (!record || !x->shown->erase(record))
        return;
    // The search can't miss, because listen puts each record in both the set and the list. The
    // list is searched from the front, so the cost grows with the number of rows.
    x->rows->erase(std::find(x->rows->begin(), x->rows->end(), record));
    object_detach_byptr(x, record);
    jdataview_deleterow(x->dv, record);
}

void clear_rows(t_param_hub_windata *x)
{
    // Detaching must come before the list is emptied, as the list is what names the records
    // listened to.
    for (t_object *record : *x->rows)
        object_detach_byptr(x, record);
    x->rows->clear();
    x->shown->clear();
    if (x->dv)
        jdataview_clear(x->dv);
}

bool sorted_by(t_param_hub_windata *x, t_symbol *colname)
{
    // Compares column names by pointer, which works because equal symbols are the same object.
    // With no sort column the answer is false.
    t_jcolumn *column = jdataview_id2column(x->dv, int(jdataview_getsortcolumn(x->dv)));
    return column && colname && jcolumn_getname(column) == colname;
}

void modified(t_param_hub_windata *x, void **words)
{
    // The notice carries two pointers: the record, then the name of the changed attribute.
    auto *record = static_cast<t_object *>(words[0]);
    auto *name = static_cast<t_symbol *>(words[1]);
    if (!record || !name || !x->shown->count(record))
        return;
    // A change of one of these can alter which other cells of the row may be edited, so all of
    // them are worked out again instead of one being redrawn.
    static const char *const reenabling[] = {"parameter_type", "parameter_modmode", "parameter_initial_enable",
                                             "parameter_unitstyle", "parameter_invisible"};
    bool reenable = false;
    for (const char *s : reenabling)
        reenable = reenable || name == sym(s);
    // The whole row depends on this flag, so it takes enable_row, which does the cells as well.
    if (name == sym("parameter_bogus"))
        enable_row(x, record);
    else if (name == sym("parameter_linknames"))
        jdataview_redrawcell(x->dv, sym("parameter_longname"), record);
    else if (reenable)
        enable_cells(x, record);
    else
        jdataview_redrawcell(x->dv, name, record);
    // Only a change in the sort column can move the row, so other edits skip the cost of sorting.
    if (sorted_by(x, name))
        jdataview_resort(x->dv);
}

void windata_notify(t_param_hub_windata *x, t_symbol *, t_symbol *msg, void *sender, void *data)
{
    auto *from = static_cast<t_object *>(sender);
    if (msg == sym("param_add")) {
        add_row(x, static_cast<t_object *>(data));
        // The row was added without regard to the sort, so the table is sorted again afterwards.
        jdataview_resort(x->dv);
    } else if (msg == sym("param_remove")) {
        delete_row(x, static_cast<t_object *>(data));
    } else if (msg == sym("param_modify") && data) {
        modified(x, static_cast<void **>(data));
    } else if (msg == sym("param_valuechanged")) {
        // This notice isn't used to name a record, so both value columns are redrawn for all rows.
        jdataview_redrawcolumn(x->dv, sym("parameter_sornval"));
        jdataview_redrawcolumn(x->dv, sym("parameter_vylval"));
    } else if (msg == sym("free")) {
        // The set tells a shown record from any other sender. Only a record has a row to take
        // away, and the others are just detached.
        if (x->shown->count(from))
            delete_row(x, from); // a record freed while shown
        else
            object_detach_byptr(x, from);
    }
}

/* A new view learns which rows and cells are enabled. */
void windata_newpatcherview(t_param_hub_windata *x, t_object *view)
{
    // The view has to be known to the table first, because windata_enablerows does nothing while
    // the table is shown in no view.
    jdataview_patchervis(x->dv, view, &x->box.b_ob);
    windata_enablerows(x);
}

void windata_freepatcherview(t_param_hub_windata *x, t_object *view)
{
    jdataview_patcherinvis(x->dv, view);
}

// ---- The table ----

void add_column(t_param_hub_windata *x, const ParamColumn &c)
{
    // The column is named after the attribute, so the callbacks can use the column name directly
    // to read the record.
    t_jcolumn *column = jdataview_addcolumn(x->dv, sym(c.name), nullptr, 1);
    if (!column)
        return;
    jcolumn_setlabel(column, sym(c.label[0] ? str_tr(c.label) : ""));
    if (c.width != k_nowidth)
        jcolumn_setwidth(column, c.width);
    jcolumn_setminwidth(column, c.minwidth);
    jcolumn_setmaxwidth(column, c.maxwidth);
    jcolumn_setnumeric(column, c.numeric);
    jcolumn_setsortable(column, c.sortable);
    jcolumn_sethideable(column, c.hideable);
    jcolumn_setdraggable(column, c.draggable);
    jcolumn_setautosize(column, c.autosize);
    // A check box has no text to colour.
    if (c.component != JCOLUMN_COMPONENT_CHECKBOX)
        jcolumn_setcelltextcolormsg(column, sym("getcelltextcolor"));
    if (std::strcmp(c.name, "tool") == 0) {
        jcolumn_setcustompaint(column, sym("tool_paint"));
        jcolumn_setrowcomponentmsg(column, sym("tool_rowcomponent"));
        jcolumn_setvaluemsg(column, sym("tool_setvalue"), nullptr, nullptr);
    } else {
        // Cuts "parameter_" off, so "parameter_range" asks for "range_rowcomponent" and
        // "range_setvalue". add_column_messages must form the same names, or the table would call
        // messages that the class doesn't have.
        const std::string stem = c.name + std::strlen("parameter_");
        jcolumn_setrowcomponentmsg(column, sym((stem + "_rowcomponent").c_str()));
        jcolumn_setvaluemsg(column, sym((stem + "_setvalue").c_str()), nullptr, nullptr);
        jcolumn_setcellcluemsg(column, sym("cellclue"));
    }
    // The order column sorts by the hub's own rule, which also settles equal orders by the long
    // name.
    if (std::strcmp(c.name, "parameter_order") == 0)
        jcolumn_setcustomsort(column, sym("order_sort"));
    jcolumn_setvisible(column, !c.hidden);
}

void make_table(t_param_hub_windata *x)
{
    x->dv = jdataview_new();
    if (!x->dv)
        return;
    // Makes this box the receiver of the messages that the columns name, so it comes before the
    // columns are added.
    jdataview_setclient(x->dv, &x->box.b_ob);
    jdataview_setautosizeright(x->dv, 1);
    jdataview_setautosizebottom(x->dv, 1);
    jdataview_setautosizerightcolumn(x->dv, 1);
    jdataview_setheight(x->dv, long(x->rowheight));
    jdataview_setcolumnheadercluemsg(x->dv, sym("columnclue"));
    jdataview_setshowcolumnheadercaptions(x->dv, 1);
    vyl::inspector::table_linkcolours(x->dv);
    for (const ParamColumn &c : param_columns())
        add_column(x, c);
}

t_kernel_err disabled_set(t_param_hub_windata *x, t_object *, long argc, t_atom *argv)
{
    // Goes through the function and not straight to the field, so that the rows shown are enabled
    // or greyed at once.
    if (argc >= 1 && argv)
        windata_setdisabled(x, atom_getlong(argv));
    return KERNEL_ERR_NONE;
}

void windata_free(t_param_hub_windata *x)
{
    // Must come first: it detaches from the records and still needs the list, the set and the
    // table that are freed below.
    clear_rows(x);
    jbox_free(&x->box);
    if (x->dv)
        object_free(x->dv);
    if (x->tool_layout)
        jtextlayout_destroy(x->tool_layout);
    delete x->rows;
    delete x->shown;
}

void *windata_new(t_symbol *, long argc, t_atom *argv)
{
    t_dictionary *d = object_dictionaryarg(argc, argv);
    auto *x = d ? static_cast<t_param_hub_windata *>(object_alloc(s_class)) : nullptr;
    if (!x)
        return nullptr;
    // The list and the set are made before the attributes are read, because setting "disabled"
    // leads to code that works on the rows.
    x->rows = new std::vector<t_object *>;
    x->shown = new std::unordered_set<t_object *>;
    // The default is set before attr_dictionary_process, so that a saved row height replaces it.
    // make_table comes after both, since it uses the final height.
    x->rowheight = 18;
    jbox_new(&x->box, BOXFLAG_NOBORDER | BOXFLAG_GROWBOTH, argc, argv);
    attr_dictionary_process(x, d);
    make_table(x);
    jbox_ready(&x->box);
    return x;
}

/* Every column but the tool's has its own two messages, named after it. */
void add_column_messages(t_class *c)
{
    for (const ParamColumn &column : param_columns()) {
        if (std::strcmp(column.name, "tool") == 0)
            continue;
        const std::string stem = column.name + std::strlen("parameter_");
        // The same two functions serve each column. They tell the columns apart by the name they
        // are passed, so a new column needs no function of its own.
        class_addmethod(c, as_method(windata_rowcomponent), (stem + "_rowcomponent").c_str(), ATOMTYPE_CANT, 0);
        class_addmethod(c, as_method(windata_setvalue), (stem + "_setvalue").c_str(), ATOMTYPE_CANT, 0);
    }
}

void add_attributes(t_class *c)
{
    param_table_box_addattributes(
        c,
        {offsetof(t_param_hub_windata, brgba), offsetof(t_param_hub_windata, frgba),
         offsetof(t_param_hub_windata, rowheight), offsetof(t_param_hub_windata, owner),
         offsetof(t_param_hub_windata, dv)},
        as_method(param_table_box_rowheight_set<t_param_hub_windata>));
    class_addattr(c, attr_offset_new("disabled", sym("char"), 0, nullptr, as_method(disabled_set),
                                     long(offsetof(t_param_hub_windata, disabled))));
}

} // namespace

/* A refill that keeps every record shown (the hub handing over its list
   again, or more of it) keeps listening to them, and listens to the new
   ones only: attaching and detaching thousands of records is most of a
   fill's cost.  Any other list starts over. */
void windata_setrows(t_param_hub_windata *x, long count, t_object **records)
{
    std::unordered_set<t_object *> wanted;
    std::vector<t_rowref> ids;
    ids.reserve(size_t(count > 0 ? count : 0));
    // Nulls and repeats are dropped here, and the first place of a repeated record counts: A, B, A
    // gives A, B.
    for (long k = 0; k < count && records; ++k)
        if (records[k] && wanted.insert(records[k]).second)
            ids.push_back(records[k]);
    bool keeps_all = true;
    // With A and B shown, the list A, B, C keeps both and only C is attached. The list B, C lacks
    // A, so everything is detached and B and C are attached afresh.
    for (t_object *record : *x->rows)
        keeps_all = keeps_all && wanted.count(record);
    if (keeps_all) {
        // Only the table is emptied here. The list, the set and the attachments stay, and all ids
        // are added again below in their new order.
        if (x->dv)
            jdataview_clear(x->dv);
    } else {
        clear_rows(x);
    }
    // listen turns away records already held, so this loop costs little when nearly all were kept.
    for (t_rowref id : ids)
        listen(x, record_of(id));
    jdataview_addrows(x->dv, long(ids.size()), ids.data());
    for (size_t k = ids.size(); k-- > 0;)
        enable_row(x, record_of(ids[k]));
}

void windata_setdisabled(t_param_hub_windata *x, long disabled)
{
    x->disabled = disabled ? 1 : 0;
    // Each row's state includes the table's own, so all have to be set again.
    windata_enablerows(x);
}

void windata_enablerows(t_param_hub_windata *x)
{
    if (!shown_in_a_view(x))
        return;
    for (t_object *record : *x->rows)
        enable_row(x, record);
}

void param_hub_windata_initclass()
{
    if (s_class)
        return;
    // Hands over the answers that table boxes have in common. The messages particular to this
    // table follow.
    t_class *c = param_table_box_class_new(
        "param_hub_windata", as_method(windata_new), as_method(windata_free), sizeof(t_param_hub_windata),
        {as_method(windata_getcelltext), as_method(windata_getcellmenu), as_method(windata_getcellvalue),
         as_method(windata_getcelleditable), as_method(windata_getcelltextcolor), as_method(windata_selectedrow)});
    const struct {
        method m;
        const char *name;
    } cant[] = {
        {as_method(windata_notify), "notify"},
        {as_method(windata_newpatcherview), "newpatcherview"},
        {as_method(windata_freepatcherview), "freepatcherview"},
        {as_method(windata_getrowobject), "getrowobject"},
        {as_method(windata_sortdata), "sortdata"},
        {as_method(windata_order_sort), "order_sort"},
        {as_method(windata_columnclue), "columnclue"},
        {as_method(windata_cellclue), "cellclue"},
        {as_method(windata_tool_paint), "tool_paint"},
        {as_method(windata_tool_rowcomponent), "tool_rowcomponent"},
        {as_method(windata_tool_setvalue), "tool_setvalue"},
    };
    for (const auto &entry : cant)
        class_addmethod(c, entry.m, entry.name, ATOMTYPE_CANT, 0);
    add_column_messages(c);
    add_attributes(c);
    class_register(sym("box"), c);
    // Set last, after the class is complete. The test at the top then makes later calls do
    // nothing.
    s_class = c;
}

} // namespace vyl::paramwindows
