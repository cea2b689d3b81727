/*
 * "menubar": a patch's own menu bar.  Here live the box's record and its
 * script: the messages that a loading patcher sends it through "#X" (or
 * that its script editor evaluates) to define the custom File and Edit
 * items and the extra menus, the items added at any time, and the script
 * written back when the patcher is saved.  Showing the bar and the items
 * chosen from it are menubar_bar.cpp.
 */
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

#include "menubar_internal.h"
#include "objects_internal.h"
#include "vyl/atom.h"
#include "vyl/atom_format.h"
#include "vyl/binbuf.h"
#include "vyl/class.h"
#include "vyl/defer.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/jmenu.h"
#include "vyl/internal/objects_hooks.h"
#include "vyl/internal/types.h"
#include "vyl/jmenu.h"
#include "vyl/jpatcher.h"
#include "vyl/memory.h"
#include "vyl/mess.h"
#include "vyl/object.h"
#include "vyl/outlet.h"
#include "vyl/post.h"
#include "vyl/proxy.h"
#include "vyl/registration.h"
#include "vyl/symbol.h"

namespace vyl::objects::menubar {

namespace {

// A box keeps its menus in 64 zero-based slots, while script messages and the written script count
// menus from 1, so menu 5 is slots[4]. menubar_new binds the box to "#X"; "about" then opens the
// script, the messages that follow fill the slots with titles and items, and "end" closes it and
// drops the binding. write_script turns the same slots back into messages for saving and for the
// editor, and evaluate_script replaces the slots with what an edited text defines. release_slots
// and initial_state work as a pair around each replacement, and the custom bar is taken down
// before the slots go.
t_class *s_class = nullptr;
t_class *s_item_class = nullptr;

t_symbol *pound_x()
{
    return gensym("#X");
}

bool is_number(const t_atom *a)
{
    return atom_gettype(a) == ATOMTYPE_LONG || atom_gettype(a) == ATOMTYPE_FLOAT;
}

// Joins the atoms into one text, so a title or item of several words arrives as one string.
// atom_gettext allocates the buffer, which is freed here once copied; no atoms or a failed
// conversion give an empty string.
std::string text_of(long argc, const t_atom *argv)
{
    char *text = nullptr;
    long size = 0;
    if (argc <= 0 || atom_gettext(argc, argv, &size, &text, ATOM_GETTEXT_RAW_SYMBOLS) != KERNEL_ERR_NONE)
        return "";
    std::string result = text ? text : "";
    sysmem_freeptr(text);
    return result;
}

/* "(" in front disables; "/" and a printable character at the end are
   the shortcut. */
Item *parsed_item(long slot, long number, std::string text)
{
    // "(Save As/S" gives a disabled item "Save As" with shortcut 'S'. The "(" goes first, so the
    // length test sees only what is left.
    char enabled = 1, shortcut = 0;
    if (!text.empty() && text[0] == '(') {
        enabled = 0;
        text.erase(0, 1);
    }
    const size_t n = text.size();
    // At least one character must stand before the "/": "x/y" becomes "x" with shortcut 'y', while
    // "/y" alone stays as text. The cast is needed because isprint is undefined for negative char
    // values.
    if (n >= 3 && text[n - 2] == '/' && std::isprint(static_cast<unsigned char>(text[n - 1]))) {
        shortcut = text[n - 1];
        text.resize(n - 2);
    }
    return item_new(slot, number, gensym(text.c_str()), shortcut, enabled);
}

// The inverse of parsed_item: a disabled "Save As" with shortcut 'S' is written as "(Save As/S",
// so that reading the script again gives the same item.
std::string written_text(const Item *item)
{
    std::string text = item->enabled ? "" : "(";
    text += item->text->s_name;
    if (item->shortcut)
        text += std::string("/") + item->shortcut;
    return text;
}

// Guards the messages that are valid only between "about" and "end", and posts the error itself,
// so callers just return.
bool reading(Menubar *x, t_symbol *s)
{
    if (!x->reading)
        object_error(&x->ob, "%s: not reading a script", s->s_name);
    return x->reading;
}

void bad_arguments(Menubar *x, t_symbol *s)
{
    object_error(&x->ob, "%s: bad or missing arguments", s->s_name);
}

// The slot must have an items list. initial_state gives one to slots 1 and 2 and to slots 4 up to
// count - 1, and the callers let no other slot through.
void append_to(Menubar *x, long slot, Item *item)
{
    x->slots[slot].items->push_back(item);
}

// ---- Script messages ----

void menubar_about(Menubar *x, t_symbol *s, long argc, t_atom *argv)
{
    // An "about" without text does not open the script, so "file", "edit", "menutitle" and "item"
    // after it are refused too, unless reading was already on.
    if (argc < 1) {
        bad_arguments(x, s);
        return;
    }
    x->reading = true;
    x->about = gensym(text_of(argc, argv).c_str());
}

/* "file" and "edit": an item number and its text. */
void file_or_edit(Menubar *x, t_symbol *s, long argc, t_atom *argv, long slot)
{
    if (!reading(x, s))
        return;
    if (argc < 2 || !is_number(argv)) {
        bad_arguments(x, s);
        return;
    }
    append_to(x, slot, parsed_item(slot, long(atom_getlong(argv)), text_of(argc - 1, argv + 1)));
}

void menubar_file(Menubar *x, t_symbol *s, long argc, t_atom *argv)
{
    file_or_edit(x, s, argc, argv, 1);
}

void menubar_edit(Menubar *x, t_symbol *s, long argc, t_atom *argv)
{
    file_or_edit(x, s, argc, argv, 2);
}

// Titles one of the extra menus and creates its jmenu under the slot's menuname. Until this has
// run the slot is not initialized, and "item" messages for it are refused.
void menubar_menutitle(Menubar *x, t_symbol *s, long argc, t_atom *argv)
{
    if (!reading(x, s))
        return;
    if (argc < 2 || !is_number(argv)) {
        bad_arguments(x, s);
        return;
    }
    const long m = long(atom_getlong(argv));
    // Menus 1 to 4 have fixed slots (Application, File, Edit, Window), so the script's own menus
    // run from 5 to count.
    if (m < 5) {
        object_error(&x->ob, "menutitle: index must be >= 5 (was %ld)", m);
        return;
    }
    if (m > x->count) {
        object_error(&x->ob, "menutitle: index must be <= %ld (was %ld)", x->count, m);
        return;
    }
    Slot &slot = x->slots[m - 1];
    t_symbol *title = gensym(text_of(argc - 1, argv + 1).c_str());
    slot.initialized = true;
    // Both names start out alike: title is what assistance shows, scripttitle is what write_script
    // saves.
    slot.scripttitle = slot.title = title;
    jmenu_new(slot.menuname, title, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0, 0, 0, nullptr);
}

/* The menu and item numbers of "item" and "append": the first or the
   second atom must be a number. */
bool item_numbers(long argc, t_atom *argv, long *menu, long *number)
{
    if (argc < 3 || (!is_number(argv) && !is_number(argv + 1)))
        return false;
    *menu = long(atom_getlong(argv));
    *number = long(atom_getlong(argv + 1));
    return true;
}

void menubar_item(Menubar *x, t_symbol *s, long argc, t_atom *argv)
{
    if (!reading(x, s))
        return;
    long m = 0, number = 0;
    if (!item_numbers(argc, argv, &m, &number)) {
        bad_arguments(x, s);
        return;
    }
    if (m < 5 || m > x->count) {
        object_error(&x->ob, "item: %ld illegal as item number", m);
        return;
    }
    // The menu must have had its "menutitle" first; write_script keeps that order when it saves.
    if (!x->slots[m - 1].initialized) {
        object_error(&x->ob, "item: menu %ld not initialized with menutitle message", m);
        return;
    }
    // "item 5 3 Foo" lands in slot 4 as item number 3 with the text "Foo"; 3 is the value sent out
    // when it is chosen.
    append_to(x, m - 1, parsed_item(m - 1, number, text_of(argc - 2, argv + 2)));
}

void menubar_end(Menubar *x)
{
    // Unbinds "#X" only if it still points here, so another object that has since been bound to it
    // keeps its binding.
    if (pound_x()->s_thing == &x->ob)
        pound_x()->s_thing = nullptr;
    x->reading = false;
}

// Works outside a script too, so it does not ask reading(). The item joins the slot's list in
// either case; the permanent flag decides whether write_script will save it.
void add_at_any_time(Menubar *x, t_symbol *s, long argc, t_atom *argv, bool permanent)
{
    long m = 0, number = 0;
    if (!item_numbers(argc, argv, &m, &number)) {
        bad_arguments(x, s);
        return;
    }
    if (m < 5 || m > x->count) {
        object_error(&x->ob, "append: %d illegal as item number", int(m));
        return;
    }
    Slot &slot = x->slots[m - 1];
    if (!slot.items) {
        object_error(&x->ob, "append: menu %d not initialized", int(m));
        return;
    }
    Item *item = parsed_item(m - 1, number, text_of(argc - 2, argv + 2));
    if (!permanent) {
        item->notsaved = 1;
        // With the bar down the item is marked for fill_menu to add at the next showing; with the
        // bar up it is added below at once.
        item->buildpending = !x->shown;
    }
    slot.items->push_back(item);
    // A menu without a title has no jmenu to add to, so its item just waits in the list.
    if (x->shown && slot.initialized) {
        add_item_command(x, m - 1, item);
        refresh_bar();
    }
}

void menubar_append(Menubar *x, t_symbol *s, long argc, t_atom *argv)
{
    add_at_any_time(x, s, argc, argv, false);
}

void menubar_appendpermanent(Menubar *x, t_symbol *s, long argc, t_atom *argv)
{
    add_at_any_time(x, s, argc, argv, true);
}

/* Menus 1 and 2 are the custom File and Edit menus. */
t_jmenu *menu_numbered(Menubar *x, long m)
{
    if (m == 1 || m == 2 || (m >= 5 && m <= x->count))
        return jmenu_lookup(x->slots[m - 1].menuname);
    return nullptr;
}

// Takes menu, item and flag, and passes the last two to the given jmenu function. The change goes
// to the live menu only: the Item record is untouched, so a saved script keeps the enabled state
// it was defined with.
void item_state(Menubar *x, long argc, t_atom *argv, void (*set)(t_jmenu *, long, long))
{
    if (argc < 3)
        return;
    if (t_jmenu *menu = menu_numbered(x, long(atom_getlong(argv)))) {
        set(menu, long(atom_getlong(argv + 1)), long(atom_getlong(argv + 2)));
        if (x->shown)
            refresh_bar();
    }
}

void menubar_checkitem(Menubar *x, t_symbol *, long argc, t_atom *argv)
{
    item_state(x, argc, argv, jmenu_checkitem);
}

void menubar_enableitem(Menubar *x, t_symbol *, long argc, t_atom *argv)
{
    item_state(x, argc, argv, jmenu_enableitem);
}

void menubar_markitem(Menubar *x, t_symbol *, long, t_atom *)
{
    object_error(&x->ob, "markitem no longer supported");
}

// A nonzero number makes the built-in Open command send that number out of the File outlet; 0
// leaves the command its normal action. The numbers for "newitem" and "saveas" work the same way
// through file_command.
void menubar_open(Menubar *x, t_atom_long n)
{
    x->openitem = long(n);
}

void menubar_newitem(Menubar *x, t_atom_long n)
{
    x->newitem = long(n);
}

void menubar_saveas(Menubar *x, t_atom_long n)
{
    x->saveasitem = long(n);
}

void menubar_closeitem(Menubar *x)
{
    x->closeitem = 1;
}

// ---- Showing ----

void show_now(Menubar *x, t_symbol *, short argc, t_atom *argv)
{
    const bool on = argc > 0 && atom_getlong(argv) != 0;
    // Asking for the present state does nothing, so a repeated 1 does not rebuild the bar and a
    // repeated 0 does not restore twice.
    if (on == x->shown)
        return;
    if (on)
        show_bar(x);
    else
        restore_bar(x);
}

void menubar_int(Menubar *x, t_atom_long n)
{
    t_atom a;
    // Any nonzero input counts as on: 5 is passed on as 1.
    atom_setlong(&a, n != 0);
    defer(x, as_method(show_now), nullptr, 1, &a);
}

void menubar_stop(Menubar *x)
{
    if (x->shown)
        restore_bar(x);
}

// ---- Saving and editing ----

void write_script(Menubar *x, t_binbuf *b, bool header)
{
    t_symbol *X = pound_x();
    if (header)
        binbuf_vinsert(b, "ssll", gensym("#N"), gensym("menubar"), x->count, x->options);
    binbuf_vinsert(b, "sss", X, gensym("about"), x->about);
    const struct {
        const char *name;
        long number;
    } numbers[] = {{"open", x->openitem}, {"newitem", x->newitem}, {"saveas", x->saveasitem}};
    // Zero is the starting value set by initial_state, so a number left at zero needs no message.
    for (const auto &n : numbers)
        if (n.number)
            binbuf_vinsert(b, "ssl", X, gensym(n.name), n.number);
    if (x->closeitem)
        binbuf_vinsert(b, "ss", X, gensym("closeitem"));
    // Slot numbers become menu numbers again here: item 3 "Foo" of slot 4 is written as "#X item 5
    // 3 Foo". File and Edit items carry no menu number, because their selector already names the
    // menu. Items marked notsaved are left out.
    auto items = [&](long slot, const char *selector, bool withmenu) {
        for (const Item *item : *x->slots[slot].items) {
            if (item->notsaved)
                continue;
            const std::string text = written_text(item);
            if (withmenu)
                binbuf_vinsert(b, "sslls", X, gensym(selector), slot + 1, item->number, gensym(text.c_str()));
            else
                binbuf_vinsert(b, "ssls", X, gensym(selector), item->number, gensym(text.c_str()));
        }
    };
    items(1, "file", false);
    items(2, "edit", false);
    for (long m = 5; m <= x->count; m++) {
        const Slot &slot = x->slots[m - 1];
        if (!slot.initialized || !slot.items)
            continue;
        binbuf_vinsert(b, "ssls", X, gensym("menutitle"), m, slot.scripttitle);
        items(m - 1, "item", true);
    }
    binbuf_vinsert(b, "ss", X, gensym("end"));
}

void menubar_save(Menubar *x, t_binbuf *b)
{
    write_script(x, b, true);
}

// Replaces the whole definition with the one in the text. Settings that the text does not mention
// fall back to those of initial_state.
void evaluate_script(Menubar *x, const std::string &text)
{
    t_binbuf *b = binbuf_new();
    // binbuf_text takes a pointer to writable characters, hence the copy of the const text.
    std::string copy = text;
    char *ptr = &copy[0];
    binbuf_text(b, &ptr, long(copy.size()));
    // The bar must come down before the slots are released, because its menus and the id table
    // refer to the items about to be freed.
    const bool wasshown = x->shown;
    if (wasshown)
        restore_bar(x);
    t_object *before = pound_x()->s_thing;
    // Script lines are addressed to "#X", so it has to point to this box while binbuf_eval runs.
    pound_x()->s_thing = &x->ob;
    release_slots(x);
    initial_state(x);
    binbuf_eval(b, 0, nullptr, nullptr);
    // Still true when the text had no "end"; the earlier binding is then put back, and reading is
    // closed just below.
    if (pound_x()->s_thing == &x->ob)
        pound_x()->s_thing = before;
    x->reading = false;
    object_free(b);
    if (wasshown && !x->shown)
        show_bar(x);
}

// Hands the script to the host's editor hook and evaluates what comes back. Without a hook, or
// when the editor reports nonzero or gives no text, the box stays as it is.
void menubar_dblclick(Menubar *x)
{
    if (!g_objects_hooks.box_editor)
        return;
    t_binbuf *b = binbuf_new();
    write_script(x, b, false);
    char *text = nullptr;
    t_ptr_size length = 0;
    t_handle handle = sysmem_newhandle(0);
    binbuf_totext(b, handle, &length);
    std::string before(*handle, size_t(length));
    std::replace(before.begin(), before.end(), '\r', '\n'); // one message a line in the editor
    sysmem_freehandle(handle);
    object_free(b);
    if (g_objects_hooks.box_editor(&x->ob, before.c_str(), "menubar script", &text) != 0 || !text)
        return;
    const std::string after = text;
    // The hook's text buffer belongs to this method once returned, so it is copied and freed.
    sysmem_freeptr(text);
    // Only a real change marks the patcher dirty, but the text is evaluated either way.
    if (after != before && x->patcher)
        jpatcher_set_dirty(x->patcher, 1);
    evaluate_script(x, after);
}

// A notification brings only a data pointer, without a count. notify_chosen passes the address of
// its first atom, so a non-null pointer is taken as exactly one atom.
t_atom_long menubar_notify(Menubar *x, t_symbol *, t_symbol *msg, void *, void *data)
{
    auto *args = static_cast<t_atom *>(data);
    chosen(x, msg, args ? 1 : 0, args);
    return 0;
}

void menubar_assist(Menubar *x, void *, long io, long index, char *text)
{
    if (io == 1) {
        std::snprintf(text, kAssistSize, "1 Enables Menus, 0 Disables Menus");
        return;
    }
    // Outlet index and slot index are the same. Index 0 reads "Application Menu Item Index
    // Chosen"; an untitled slot 4 reads "Menu 5 Item Index Chosen".
    const Slot *slot = index >= 0 && index < x->count ? &x->slots[index] : nullptr;
    if (slot && slot->title && slot->title->s_name[0])
        std::snprintf(text, kAssistSize, "%s Menu Item Index Chosen", slot->title->s_name);
    else
        std::snprintf(text, kAssistSize, "Menu %ld Item Index Chosen", index + 1);
}

void *menubar_new(t_symbol *, long argc, t_atom *argv)
{
    auto *x = static_cast<Menubar *>(object_alloc(s_class));
    if (!x)
        return nullptr;
    const long n = argc > 0 && is_number(argv) ? long(atom_getlong(argv)) : 4;
    // The count is held between 4 and k_max_menus, so 2 becomes 4 and 100 becomes 64. The four
    // fixed slots therefore always have outlets, and slots[] is never overrun.
    x->count = n < 4 ? 4 : n > k_max_menus ? k_max_menus : n;
    x->options = argc > 1 && is_number(argv + 1) ? long(atom_getlong(argv + 1)) : 0;
    x->patcher = _sym_(pound_P)->s_thing;
    // Must exist before initial_state, which clears it.
    x->table = new std::map<long, Item *>;
    for (long k = x->count - 1; k >= 0; k--) {
        x->slots[k].outlet = intout(x);
        // The File and Edit slots use fixed names that build looks up too; the others get unique
        // names, so that two menubar boxes do not share a menu.
        x->slots[k].menuname =
            k == 1 ? gensym("customfilemenu") : k == 2 ? gensym("customeditmenu") : symbol_unique();
    }
    initial_state(x);
    // From here the "#X" messages that follow in the loading patcher reach this box, until "end"
    // releases the binding.
    pound_x()->s_thing = &x->ob;
    return x;
}

void menubar_free(Menubar *x)
{
    if (pound_x()->s_thing == &x->ob)
        pound_x()->s_thing = nullptr;
    // Restoring comes first because it detaches the box from the receiver, so no choice can arrive
    // for items that are already freed. The table goes last, since release_slots still clears it.
    if (x->shown)
        restore_bar(x);
    release_slots(x);
    if (x->bar)
        object_free(x->bar);
    delete x->table;
}

} // namespace

Item *item_new(long slot, long number, t_symbol *text, char shortcut, char enabled)
{
    auto *item = static_cast<Item *>(object_alloc(s_item_class));
    item->slot = slot;
    item->number = number;
    item->text = text;
    item->shortcut = shortcut;
    item->enabled = enabled;
    return item;
}

// Allocates new lists over whatever the slots held, so it may run only on a new box or right after
// release_slots. Outlets and menu names are left alone, as they last as long as the box.
void initial_state(Menubar *x)
{
    static const char *const titles[] = {"Application", "File", "Edit", "Window"};
    x->about = gensym("About Vyl");
    x->openitem = x->newitem = x->saveasitem = 0;
    x->closeitem = 1;
    for (long k = 0; k < k_max_menus; k++) {
        Slot &slot = x->slots[k];
        slot.initialized = k < 4;
        slot.title = k < 4 ? gensym(titles[k]) : nullptr;
        slot.scripttitle = k == 1 ? gensym("customfile") : k == 2 ? gensym("customedit") : nullptr;
        // With a count of 6, slots 1, 2, 4 and 5 get item lists. Application and Window get none,
        // because the script cannot add items to them.
        slot.items = (k == 1 || k == 2 || (k >= 4 && k < x->count)) ? new std::vector<Item *> : nullptr;
        slot.commands = new std::vector<struct _jcommand *>;
    }
    x->table->clear();
}

// Frees items, command lists and extra menus, leaving the slots without lists. initial_state must
// follow before the box is used again.
void release_slots(Menubar *x)
{
    for (long k = 0; k < k_max_menus; k++) {
        Slot &slot = x->slots[k];
        t_jmenu *menu = slot.initialized && slot.menuname ? jmenu_lookup(slot.menuname) : nullptr;
        if (menu && slot.commands)
            for (struct _jcommand *command : *slot.commands)
                jmenu_clearcommands(menu, command);
        // Only the extra menus were created by this box; the File and Edit menus just lose the
        // commands added to them.
        if (menu && k >= 4)
            object_free(menu);
        delete slot.commands;
        slot.commands = nullptr;
        if (slot.items)
            for (Item *item : *slot.items)
                object_free(item);
        delete slot.items;
        slot.items = nullptr;
        slot.initialized = false;
    }
    // The table holds pointers to the items just freed, so no entry may remain.
    x->table->clear();
}

} // namespace vyl::objects::menubar

void menubar_initclass(void)
{
    using namespace vyl::objects::menubar;
    // A second call must not create the classes again.
    if (s_class)
        return;
    // Item records are allocated from this class, so it has to exist before the first item_new.
    s_item_class = class_new("mbitem", nullptr, nullptr, sizeof(Item), nullptr, 0);
    t_class *c = class_new("menubar", as_method(menubar_new), as_method(menubar_free), sizeof(Menubar), nullptr,
                           ATOMTYPE_GIMME, 0);
    const struct {
        method m;
        const char *name;
    } gimme[] = {
        {as_method(menubar_about), "about"},     {as_method(menubar_about), "apple"},
        {as_method(menubar_file), "file"},       {as_method(menubar_edit), "edit"},
        {as_method(menubar_menutitle), "menutitle"}, {as_method(menubar_item), "item"},
        {as_method(menubar_append), "append"},   {as_method(menubar_appendpermanent), "appendpermanent"},
        {as_method(menubar_checkitem), "checkitem"}, {as_method(menubar_enableitem), "enableitem"},
        {as_method(menubar_markitem), "markitem"},
    };
    // These selectors share one signature with a variable argument list; "about" and "apple" lead
    // to the same method.
    for (const auto &g : gimme)
        class_addmethod(c, g.m, g.name, ATOMTYPE_GIMME, 0);
    class_addmethod(c, as_method(menubar_int), "int", ATOMTYPE_LONG, 0);
    class_addmethod(c, as_method(menubar_end), "end", 0);
    class_addmethod(c, as_method(menubar_open), "open", ATOMTYPE_LONG, 0);
    class_addmethod(c, as_method(menubar_newitem), "newitem", ATOMTYPE_LONG, 0);
    class_addmethod(c, as_method(menubar_saveas), "saveas", ATOMTYPE_LONG, 0);
    class_addmethod(c, as_method(menubar_closeitem), "closeitem", 0);
    class_addmethod(c, as_method(menubar_dblclick), "dblclick", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(menubar_stop), "stop", 0);
    class_addmethod(c, as_method(menubar_save), "save", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(menubar_notify), "notify", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(menubar_assist), "assist", ATOMTYPE_CANT, 0);
    class_register(gensym("box"), c);
    s_class = c;
    receiver_init();
}
