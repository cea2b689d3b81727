/*
 * The class table of "jpatcher": registration, the stored attributes (one
 * row each, read by a loop), the computed attributes and the messages.
 * The behaviour behind the messages lives in the files named after it
 * (identity, new boxes, lines, removal); this file only wires them up.
 * jpatcher_api_init runs, once, the start-up's ordered list of every
 * interface class, the patcher's own among them.
 */
#include <cstddef>
#include <cstring>

#include "jpatcher_record.h"
#include "vyl/internal/atom.h"
#include "vyl/internal/attr_args.h"
#include "vyl/internal/attr_attr.h"
#include "vyl/internal/attribute.h"
#include "vyl/internal/class.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/jboxgroup.h"
#include "vyl/internal/snippets.h"
#include "vyl/internal/jstyle.h"
#include "vyl/internal/jpatchline.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/object.h"
#include "vyl/internal/symbol.h"
#include "jpatcher_messages.h"
#include "jpatcher_vis.h"
#include "vyl/internal/types.h"
#include "vyl/internal/jpatcher.h"

namespace vyl::patcher {
namespace {

// Builds one class description in a fixed sequence and publishes it at the end. patcher_initclass
// creates the class, lets add_attributes turn the k_rows table and the getter/setter pairs into
// attributes, calls the helpers of the other patcher parts, binds messages to functions and
// registers the result. Attributes have to exist before anything refines them, because labels,
// setters and filters find them by name. s_class is the shared state: it stays null until the
// build is finished, so the helpers are handed the class as an argument. Start-up enters through
// jpatcher_api_init, which runs a list installed beforehand by jpatcher_set_api_init_hook.
t_class *s_class = nullptr;

// Access flags for the attributes. USER_READONLY leaves out ATTR_SET_OPAQUE, so program code may
// still set such an attribute while a user may not; "locked" depends on that difference. HIDDEN
// carries the two user bits alone, which leaves both reading and writing open to program code. The
// underlying type is long so that the values combine with the long flags of a Row or of
// add_computed.
enum : long {
    READONLY = ATTR_SET_OPAQUE | ATTR_SET_OPAQUE_USER,
    USER_READONLY = ATTR_SET_OPAQUE_USER,
    HIDDEN = ATTR_GET_OPAQUE_USER | ATTR_SET_OPAQUE_USER
};

/* One stored attribute: the field at `offset`, `count` values of `type`
   (0 for a single value). */
struct Row {
    const char *name;
    // Has to agree with the C++ type of the field at `offset`. The compiler cannot check the pair:
    // the table ties them together by a string, so changing a field's type in t_jpatcher means
    // changing its row too.
    const char *type;
    size_t offset;
    // Picks the constructor in add_row: 0 gives a single-value attribute, anything else an array
    // of that many values lying side by side from `offset`.
    long count;
    long flags;
    const char *label;    /* null: not in the inspector ("invisible" 1) */
    // Category and style are applied whether or not there is a label, so an invisible row can
    // still carry them, as "default_plcolor" does with "Color" and "rgba".
    const char *category;
    const char *style;
};

// Keeps a row down to the field's name; a misspelled field fails to compile instead of giving a
// wrong offset. The macro is undefined right after the table, so the one-letter name cannot touch
// later code.
#define F(field) offsetof(t_jpatcher, field)

// Rows are added in this order. For example, "openrect" has count 4, so it becomes an array of
// four float64 values starting at p_openrect; its label makes it selfsave, with category "View"
// and style "rect". "locked" has count 0 and no label, so it becomes a single char that is marked
// invisible, and add_attributes later gives it a setter of its own. Renaming a row that
// add_attributes looks up by name means changing that call as well.
const Row k_rows[] = {
    {"openinpresentation", "char", F(p_openinpresentation), 0, 0, "Open in Presentation", "View", "onoff"},
    {"title", "symbol", F(p_title), 0, 0, "Title", "Description", nullptr},
    {"openrect", "float64", F(p_openrect), 4, 0, "Fixed Initial Window Location", "View", "rect"},
    {"gridsize", "float64", F(p_gridsize), 2, 0, "Grid Size", "Editing", nullptr},
    {"gridonopen", "char", F(p_gridonopen), 0, 0, "Show Grid on Open", "View", "onoff"},
    {"gridsnaponopen", "char", F(p_gridsnaponopen), 0, 0, "Snap to Grid on Open", "View", "onoff"},
    {"objectsnaponopen", "char", F(p_objectsnaponopen), 0, 0, "Snap to Objects on Open", "View", "onoff"},
    {"defaultfocusbox", "symbol", F(p_defaultfocusbox), 0, 0, "Default Focus Box", "View", "text_onesymbol"},
    {"enablehscroll", "char", F(p_enablehscroll), 0, 0, "Show Horizontal Scrollbar", "View", "onoff"},
    {"enablevscroll", "char", F(p_enablevscroll), 0, 0, "Show Vertical Scrollbar", "View", "onoff"},
    {"boxanimatetime", "long", F(p_boxanimatetime), 0, 0, "Box Animate Time", "Editing", nullptr},
    {"fontname", "symbol", F(p_fontname), 0, 0, "Default Font Name", "Font", "font"},
    {"fontface", "long", F(p_fontface), 0, 0, "Default Font Style", "Font", "enumindex"},
    {"fontsize", "float64", F(p_fontsize), 0, 0, "Default Font Size", "Font", "enum"},
    {"toolbarvisible", "char", F(p_toolbarvisible), 0, 0, "Show Toolbar on Open", "View", "onoff"},
    {"lefttoolbarpinned", "char", F(p_lefttoolbarpinned), 0, 0, "Pin Left Toolbar on Open", "View", "enumindex"},
    {"toptoolbarpinned", "char", F(p_toptoolbarpinned), 0, 0, "Pin Top Toolbar on Open", "View", "enumindex"},
    {"righttoolbarpinned", "char", F(p_righttoolbarpinned), 0, 0, "Pin Right Toolbar on Open", "View", "enumindex"},
    {"bottomtoolbarpinned", "char", F(p_bottomtoolbarpinned), 0, 0, "Pin Bottom Toolbar on Open", "View", "enumindex"},
    {"tallnewobj", "char", F(p_tallnewobj), 0, 0, "Tall Object Box", "Editing", "onoff"},
    {"subpatcher_template", "symbol", F(p_subpatcher_template), 0, 0, "Subpatcher Template", "Editing", "enum"},
    {"helpsidebarclosed", "char", F(p_helpsidebarclosed), 0, 0, "Help File Sidebar Closed", "Editing", "onoff"},
    {"description", "symbol", F(p_description), 0, 0, "Description", "Description", "text_onesymbol"},
    {"digest", "symbol", F(p_digest), 0, 0, "Digest", "Description", "text_onesymbol"},
    {"tags", "symbol", F(p_tags), 0, 0, "Tags", "Description", "text_onesymbol"},
    {"workspacedisabled", "char", F(p_workspacedisabled), 0, 0, "Disable Workspace", "Editing", "onoff"},
    {"globalpatchername", "symbol", F(p_globalpatchername), 0, 0, "Global Patcher Name", "Description", nullptr},
    {"isolateaudio", "char", F(p_isolateaudio), 0, 0, "Isolate Start and Stop of Patcher Audio", "Editing", "onoff"},
    {"assistshowspatchername", "char", F(p_assistshowspatchername), 0, 0, "Assistance Shows Patcher Name",
     "Description", "onoff"},
    {"default_plcolor", "float64", F(p_default_plcolor), 4, 0, nullptr, "Color", "rgba"},
    {"default_sigplcolor", "float64", F(p_default_sigplcolor), 4, 0, nullptr, "Color", "rgba"},
    {"default_matrixplcolor", "float64", F(p_default_matrixplcolor), 4, 0, nullptr, "Color", "rgba"},
    {"default_multichannelplcolor", "float64", F(p_default_multichannelplcolor), 4, 0, nullptr, "Color", "rgba"},
    {"locked_iocolor", "float64", F(p_locked_iocolor), 4, 0, nullptr, "Color", "rgba"},
    {"unlocked_iocolor", "float64", F(p_unlocked_iocolor), 4, 0, nullptr, "Color", "rgba"},
    {"locked_bgcolor", "float64", F(p_locked_bgcolor), 4, 0, nullptr, "Color", "rgba"},
    {"editing_bgcolor", "float64", F(p_editing_bgcolor), 4, 0, nullptr, "Color", "rgba"},
    {"box", "object", F(p_box), 0, READONLY, nullptr, nullptr, nullptr},
    {"locked", "char", F(p_locked), 0, USER_READONLY, nullptr, nullptr, nullptr},
    {"presentation", "char", F(p_presentation), 0, 0, nullptr, nullptr, nullptr},
    {"name", "symbol", F(p_name), 0, READONLY, nullptr, nullptr, nullptr},
    {"filename", "symbol", F(p_filename), 0, 0, nullptr, nullptr, nullptr},
    {"abstraction", "char", F(p_abstraction), 0, 0, nullptr, nullptr, nullptr},
    {"editedabstraction", "char", F(p_editedabstraction), 0, 0, nullptr, nullptr, nullptr},
    {"fileversion", "long", F(p_fileversion), 0, 0, nullptr, nullptr, nullptr},
    {"collective", "object", F(p_collective), 0, 0, nullptr, nullptr, nullptr},
    {"cansave", "char", F(p_cansave), 0, READONLY, nullptr, nullptr, nullptr},
    {"bglocked", "char", F(p_bglocked), 0, 0, nullptr, nullptr, nullptr},
    {"defrect", "float64", F(p_defrect), 4, 0, nullptr, nullptr, nullptr},
    {"devicewidth", "float64", F(p_devicewidth), 0, 0, nullptr, "View", nullptr},
    {"deviceheight", "float64", F(p_deviceheight), 0, 0, nullptr, nullptr, nullptr},
    {"controller", "object", F(p_controller), 0, READONLY, nullptr, nullptr, nullptr},
    {"classnamespace", "symbol", F(p_classnamespace), 0, HIDDEN, nullptr, nullptr, nullptr},
    {"project", "object", F(p_project), 0, 0, nullptr, nullptr, nullptr},
    {"statusbarvisible", "char", F(p_statusbarvisible), 0, 0, nullptr, nullptr, nullptr},
    {"toolbars_unpinned_last_save", "char", F(p_toolbars_unpinned_last_save), 0, 0, nullptr, nullptr, nullptr},
    {"importing", "char", F(p_importing), 0, 0, nullptr, nullptr, nullptr},
    {"save_frozen_text", "char", F(p_save_frozen_text), 0, 0, nullptr, nullptr, nullptr},
    {"showcpuusage", "char", F(p_showcpuusage), 0, 0, nullptr, nullptr, nullptr},
    {"ishelpfile", "char", F(p_ishelpfile), 0, 0, nullptr, nullptr, nullptr},
    {"lockededit", "char", F(p_lockededit), 0, 0, nullptr, nullptr, nullptr},
    {"newviewdisabled", "char", F(p_newviewdisabled), 0, 0, nullptr, nullptr, nullptr},
    {"toolbarid", "symbol", F(p_toolbarid), 0, 0, nullptr, "View", nullptr},
    {"inlettargetwidth", "float64", F(p_inlettargetwidth), 0, 0, nullptr, nullptr, nullptr},
    {"inletscaleratio", "float64", F(p_inletscaleratio), 0, 0, nullptr, nullptr, nullptr},
    {"inletinset", "float64", F(p_inletinset), 0, 0, nullptr, nullptr, nullptr},
    {"saver", "object", F(p_saver), 0, HIDDEN, nullptr, nullptr, nullptr},
    {"imprint", "char", F(p_imprint), 0, 0, nullptr, nullptr, nullptr},
    {"outlinedcords", "char", F(p_outlinedcords), 0, 0, nullptr, nullptr, nullptr},
};

#undef F

// Puts a symbol-valued property on an attribute the class already has. The attribute is named, not
// passed, so this has to come after its class_addattr.
void add_symbol_attr_attr(t_class *c, const char *attr, const char *key, const char *value)
{
    t_atom a;
    atom_setsym(&a, gensym(value));
    class_attr_addattr_atoms(c, attr, key, _sym_(symbol), 0, 1, &a);
}

// The integer counterpart of add_symbol_attr_attr, used for the on/off properties "selfsave" and
// "invisible"; the same order applies.
void add_long_attr_attr(t_class *c, const char *attr, const char *key, t_atom_long value)
{
    t_atom a;
    atom_setlong(&a, value);
    class_attr_addattr_atoms(c, attr, key, _sym_(long), 0, 1, &a);
}

void add_row(t_class *c, const Row &row)
{
    t_symbol *type = gensym(row.type);
    // The null accessors leave reading and writing to the attribute's own access to the field at
    // the offset. A field whose change needs more work gets its setter afterwards, through
    // set_setter.
    t_object *attr = row.count
                         ? attr_offset_array_new(row.name, type, row.count, row.flags, nullptr, nullptr, 0,
                                                 static_cast<long>(row.offset))
                         : attr_offset_new(row.name, type, row.flags, nullptr, nullptr, static_cast<long>(row.offset));
    // A row whose attribute cannot be made is skipped, and the loop goes on with the rest of the
    // table.
    if (!attr)
        return;
    // Must come before the properties below, which look the attribute up in the class by its name.
    class_addattr(c, attr);
    // The label decides two things at once: a labelled row is also marked "selfsave", an
    // unlabelled one is marked "invisible" and gets no "selfsave". Giving a row a label therefore
    // changes more than what is displayed.
    if (row.label) {
        add_symbol_attr_attr(c, row.name, "label", row.label);
        add_long_attr_attr(c, row.name, "selfsave", 1);
    } else {
        add_long_attr_attr(c, row.name, "invisible", 1);
    }
    if (row.category)
        add_symbol_attr_attr(c, row.name, "category", row.category);
    if (row.style)
        add_symbol_attr_attr(c, row.name, "style", row.style);
}

// Adds the stored rows first, then replaces some of their setters, then adds the attributes that
// have functions instead of a field. The first two steps cannot be swapped: set_setter does
// nothing when the attribute is not there yet.
void add_attributes(t_class *c)
{
    for (const Row &row : k_rows)
        add_row(c, row);
    attr_addfilterset_clip(class_attr_get(c, gensym("boxanimatetime")), 1, 1, 0, 10000);
    // These four keep their rows' direct reading of the field, but a write now goes through the
    // given function. Code that assigns the field itself bypasses that function.
    set_setter(c, "locked", as_method(attr_set_locked));
    set_setter(c, "bglocked", as_method(attr_set_bglocked));
    set_setter(c, "tallnewobj", as_method(attr_set_tallnewobj));
    set_setter(c, "collective", as_method(attr_set_collective));
    class_addmethod(c, as_method(jpatcher_setcoll), "setcoll", ATOMTYPE_CANT, 0);
    // Not a row, because a write has to be checked: the setter refuses a prefix that could
    // overflow a box id and keeps the old one. The id's fixed parts and longest number take 26 of
    // 256 bytes, so a prefix of 230 bytes is accepted and one of 231 is refused.
    add_computed(c, "boxidprefix", "symbol", as_method(attr_get_boxidprefix), as_method(attr_set_boxidprefix), 0);
    add_symbol_attr_attr(c, "boxidprefix", "label", "Box ID Prefix");
    add_symbol_attr_attr(c, "boxidprefix", "category", "Description");
    // From here to "dirty" the setter is null, which makes add_computed add READONLY. The 0 passed
    // as flags does not mean the attribute can be written.
    add_computed(c, "count", "long", as_method(attr_get_count), nullptr, 0);
    add_computed(c, "fgcount", "long", as_method(attr_get_fgcount), nullptr, 0);
    add_computed(c, "bgcount", "long", as_method(attr_get_bgcount), nullptr, 0);
    add_computed(c, "numviews", "long", as_method(attr_get_numviews), nullptr, 0);
    add_computed(c, "firstobject", "object", as_method(attr_get_firstobject), nullptr, 0);
    add_computed(c, "lastobject", "object", as_method(attr_get_lastobject), nullptr, 0);
    add_computed(c, "firstline", "object", as_method(attr_get_firstline), nullptr, 0);
    add_computed(c, "firstview", "object", as_method(attr_get_firstview), nullptr, 0);
    add_computed(c, "parentpatcher", "object", as_method(attr_get_parentpatcher), nullptr, 0);
    add_computed(c, "toppatcher", "object", as_method(attr_get_toppatcher), nullptr, 0);
    add_computed(c, "filepath", "symbol", as_method(attr_get_filepath), nullptr, 0);
    add_computed(c, "savefilepath", "symbol", as_method(attr_get_savefilepath), nullptr, 0);
    // HIDDEN is combined with the READONLY that the null setter brings, so users can neither read
    // nor set this one, while program code can still read it.
    add_computed(c, "pathname", "symbol", as_method(attr_get_pathname), nullptr, HIDDEN);
    add_computed(c, "filetype", "symbol", as_method(attr_get_filetype), nullptr, 0);
    add_computed(c, "vylclass", "symbol", as_method(attr_get_vylclass), nullptr, 0);
    add_computed(c, "parentclass", "symbol", as_method(attr_get_parentclass), nullptr, 0);
    add_computed(c, "vol", "long", as_method(attr_get_vol), nullptr, 0);
    add_computed(c, "dirty", "char", as_method(attr_get_dirty), nullptr, 0);
}

// Stands in for messages that must be found but have no effect here. A sender that finds a method
// for "write" must not take that as a sign that a file was written.
void msg_nothing(t_jpatcher *) {}

/* "saveto" (a view or null, file name, folder): writes the document, as a
   project saves a patcher it made (0 saved). */
void *msg_saveto(t_jpatcher *x, t_object *view, const char *name, t_ptr_int folder)
{
    // The result travels as a pointer because the message call returns one; the caller has to turn
    // it back into an integer, and a null result means success. The folder arrives at pointer
    // width, as integers do in an untyped call, and is narrowed to the short that jpatcher_saveto
    // takes.
    return reinterpret_cast<void *>(
        static_cast<t_ptr_int>(jpatcher_saveto(&x->p_ob, view, name, static_cast<short>(folder), 0)));
}

// Binds message names to functions. as_method erases each function's signature, so the argument
// types listed here are what a typed call goes by and must match the function's parameters; the
// list ends with 0. ATOMTYPE_GIMME hands over the whole argument list. ATOMTYPE_CANT marks a
// message for C callers, whose arguments are passed on unchecked, so such a caller has to know the
// exact signature.
void add_messages(t_class *c)
{
    class_addmethod(c, as_method(jpatcher_newobject), "newobject", ATOMTYPE_GIMMEBACK, 0);
    class_addmethod(c, as_method(msg_newpatchline), "newpatchline", ATOMTYPE_GIMMEBACK, 0);
    class_addmethod(c, as_method(msg_connect), "connect", ATOMTYPE_GIMME, 0);
    class_addmethod(c, as_method(msg_fasten), "fasten", ATOMTYPE_GIMME, 0);
    class_addmethod(c, as_method(msg_disconnect), "disconnect", ATOMTYPE_GIMME, 0);
    class_addmethod(c, as_method(msg_sendpatchline), "sendpatchline", ATOMTYPE_GIMME, 0);
    class_addmethod(c, as_method(msg_linefromobjects), "linefromobjects", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(msg_freelinesconnectedto), "freelinesconnectedto", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(msg_remove), "remove", ATOMTYPE_GIMME, 0);
    class_addmethod(c, as_method(msg_deleteobj), "deleteobj", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(msg_replace), "replace", ATOMTYPE_GIMME, 0);
    class_addmethod(c, as_method(jpatcher_newboxgroup), "newboxgroup", ATOMTYPE_GIMME, 0);
    class_addmethod(c, as_method(msg_imbed), "imbed", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(msg_dispose), "dispose", 0);
    class_addmethod(c, as_method(msg_clean), "clean", 0);
    class_addmethod(c, as_method(jpatcher_notifypreview), "notifypreview", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(jpatcher_baglines), "baglines", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(jpatcher_restorelines), "restorelines", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(msg_dumpboxes), "dumpboxes", 0);
    class_addmethod(c, as_method(jpatcher_appendtodictionary), "appendtodictionary", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(jpatcher_savetohandle), "savetohandle", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(jpatcher_getsnippetinfo), "getsnippetinfo", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(jpatcher_pastefrompatcher), "pastefrompatcher", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(msg_getoverriddenprototype), "getoverriddenprototype", ATOMTYPE_CANT, 0);
    // Saving from a window and building devices end in jpatcher_saveto
    // and the project; the messages themselves only need to be understood.
    class_addmethod(c, as_method(msg_nothing), "write", 0);
    class_addmethod(c, as_method(msg_nothing), "writeas", 0);
    class_addmethod(c, as_method(msg_nothing), "buildtohandle", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(msg_nothing), "savesorndevicetohandle", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(msg_saveto), "saveto", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(msg_setbglock), "setbglock", ATOMTYPE_LONG, 0);
    class_addmethod(c, as_method(msg_origin), "origin", ATOMTYPE_LONG, ATOMTYPE_LONG, 0);
    class_addmethod(c, as_method(msg_notify), "notify", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(msg_setclassnamespace), "setclassnamespace", ATOMTYPE_SYM, 0);
    // "patcher" and "p" share one handler, as "brgb" and "brgba" do below; a change to either
    // function affects both of its names.
    class_addmethod(c, as_method(msg_patchername), "patcher", ATOMTYPE_GIMME, 0);
    class_addmethod(c, as_method(msg_patchername), "p", ATOMTYPE_GIMME, 0);
    class_addmethod(c, as_method(msg_brgb), "brgb", ATOMTYPE_GIMME, 0);
    class_addmethod(c, as_method(msg_brgb), "brgba", ATOMTYPE_GIMME, 0);
    class_addmethod(c, as_method(jpatcher_patchernotify), "patchernotify", ATOMTYPE_SYM, 0);
    class_addmethod(c, as_method(jpatcher_loadbang), "loadbang", 0);
    class_addmethod(c, as_method(jpatcher_closebang), "closebang", 0);
    class_addmethod(c, as_method(jpatcher_traverse), "traverse", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(jpatcher_traverseunique), "traverseunique", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(jpatcher_iterate), "iterate", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(jpatcher_traverseclear), "traverseclear", 0);
    // The remaining groups register their own messages on the same class. They get c because
    // patcher_class() still returns null at this point.
    add_accessor_messages(c);
    editlock_addmessages(c);
    oldform_addmessages(c);
    script_addmessages(c);
    errors_addmessages(c);
    find_addmessages(c);
    dependencies_addmessages(c);
    listfiles_addmessages(c);
    device_addmessages(c);
    filewatch_addmessages(c);
    vis_addmessages(c);
    titles_addmessages(c);
    viewservices_addmessages(c);
    geometry_addmessages(c);
    drop_addmessages(c);
}

} // namespace

// Adds an attribute whose value comes from a function instead of a field at an offset. It also
// marks the attribute invisible, so a caller that adds a label, as for "boxidprefix", does so on
// top of that mark.
void add_computed(t_class *c, const char *name, const char *type, method get, method set, long flags)
{
    // Without a setter the attribute becomes read-only whatever flags were passed: "count" passes
    // 0 and ends with READONLY, "pathname" ends with HIDDEN and READONLY together, and
    // "boxidprefix", which has a setter, keeps its 0.
    t_object *attr = attribute_new(name, gensym(type), flags | (set ? 0L : long(READONLY)), get, set);
    if (!attr)
        return;
    class_addattr(c, attr);
    add_long_attr_attr(c, name, "invisible", 1);
}

// Replaces one accessor of an existing attribute by sending it "setmethod"; `which` says which
// accessor, and the other one stays as it was. An unknown name is passed over without a message,
// so a misspelling shows up only as an accessor that is never called.
void set_accessor(t_class *c, const char *name, t_symbol *which, method fn)
{
    t_object *attr = class_attr_get(c, gensym(name));
    if (attr)
        object_method(attr, _sym_(setmethod), which, fn);
}

void set_setter(t_class *c, const char *name, method set)
{
    set_accessor(c, name, _sym_(set), set);
}

// Null until patcher_initclass has run to its end; code that runs during the build cannot rely on
// it.
t_class *patcher_class()
{
    return s_class;
}

// Builds and registers the class once; later calls return at the guard.
void patcher_initclass()
{
    if (s_class)
        return;
    // The instance size is that of t_jpatcher, the same struct the offsets in k_rows are measured
    // in, so every stored attribute lies inside the allocated object.
    t_class *c = class_new("jpatcher", as_method(patcher_new), as_method(patcher_free), sizeof(t_jpatcher), nullptr,
                           ATOMTYPE_GIMME, 0);
    // Tells the class where an instance keeps its object extensions. object_obex_store and
    // object_obex_lookup on a patcher depend on it, among them the entries carry_patcher_entries
    // stores for the next save.
    class_obexoffset_set(c, offsetof(t_jpatcher, p_obex));
    add_attributes(c);
    colors_addattributes(c);
    viewattributes_add(c);
    windowrect_addattributes(c);
    vis_addattributes(c);
    titles_addattributes(c);
    tabs_addattributes(c);
    jpatcher_class_style_init(c);
    add_messages(c);
    workspace_addmessages(c);
    // Comes after the attributes and messages, so that a patcher made by looking the class up by
    // name finds them in place. The nobox name space is the one for classes that are not boxes.
    class_register(_sym_(nobox), c);
    globalname_make_table();
    editlock_define_setting();
    patchline_define_curved_setting();
    // Set last, so a non-null patcher_class() means that the registration, the name table and the
    // settings above are done.
    s_class = c;
}

} // namespace vyl::patcher

namespace {

// Null until a hook is installed; jpatcher_api_init then has nothing to run.
void (*s_run_interface_classes)(void) = nullptr;
bool s_interface_classes_made = false;

} // namespace

// Holds a single function: a second call replaces the first. It has to be called before the first
// jpatcher_api_init, which counts as done even when no hook is set, so a hook installed later is
// not run.
void jpatcher_set_api_init_hook(void (*run)(void))
{
    s_run_interface_classes = run;
}

void jpatcher_api_init(void)
{
    if (s_interface_classes_made)
        return;
    // Set before the hook runs, not after: if one of the class initialisers calls
    // jpatcher_api_init again, the inner call returns at once instead of starting the list over.
    s_interface_classes_made = true;
    if (s_run_interface_classes)
        s_run_interface_classes();
}

void jpatcher_initclass(void)
{
    // Repeating this call is harmless for the patcher class, as patcher_initclass returns early
    // once s_class is set.
    vyl::patcher::patcher_initclass();
    vyl::patcher::classfactory_initclass();
    // Every patcher pastes through the clipboard class.
    clipboard_initclass();
}

// Separate from jpatcher_initclass, which does not call it; start-up code that wants both patchers
// and lines calls both.
void jpatchline_initclass(void)
{
    vyl::patcher::patchline_initclass();
}
