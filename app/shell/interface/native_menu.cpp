/*
 * Native menu records (see vyl/internal/sysmenu.h): a menu's items in a
 * list that owns them, each with its text, states and menu id.  Texts keep
 * at most SYSMENU_TEXT_MAX bytes, cut on a character boundary.  Indexes
 * outside the menu change nothing.
 */
#include "vyl/internal/sysmenu.h"

#include <cctype>
#include <cstring>
#include <string>

#include "vyl/class.h"
#include "vyl/linklist.h"
#include "vyl/object.h"
#include "vyl/symbol.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/types.h"

namespace {

// Uses one kind of record for both menus and rows: a menu's text is its title and its list holds
// the rows, while a row's text is what it shows. Calls that take an index go through item_at,
// which counts from 1 and gives null outside the menu. A row points to its submenu without owning
// it, so freeing a menu frees its rows but not the submenus hanging from them. sysmenu_initclass
// must come first, as sysmenu_new gives null without the class.
t_class *s_class = nullptr;

t_symbol *clipped(const char *text)
{
    std::string s = text ? text : "";
    if (s.size() > SYSMENU_TEXT_MAX) {
        // Steps back while the first byte to be cut is a UTF-8 continuation byte. If a three-byte
        // character starts on the last byte that would fit, the cut moves back by one and the
        // whole character goes.
        size_t end = SYSMENU_TEXT_MAX;
        while (end > 0 && (static_cast<unsigned char>(s[end]) & 0xC0) == 0x80)
            --end;
        s.resize(end);
    }
    return gensym(s.c_str());
}

t_jm *record_new(const char *text)
{
    auto *x = static_cast<t_jm *>(object_alloc(s_class));
    if (!x)
        return nullptr;
    // Rows get a list as well, which stays empty, so record_free needs no separate case for them.
    x->items = linklist_new();
    x->text = clipped(text);
    x->enabled = 1;
    return x;
}

void record_free(t_jm *x)
{
    object_free(x->items);
}

t_jm *item_at(t_jm *menu, long index)
{
    // In a menu of three rows, 1 to 3 are found, while 0 and 4 give null.
    if (!menu || index < 1 || index > linklist_getsize(menu->items))
        return nullptr;
    return static_cast<t_jm *>(linklist_getindex(menu->items, index - 1));
}

// Takes over the item in either case: without a menu to hold it, it is freed.
void append(t_jm *menu, t_jm *item)
{
    if (menu && item)
        linklist_append(menu->items, item);
    else if (item)
        object_free(item);
}

} // namespace

void sysmenu_initclass(void)
{
    if (s_class)
        return;
    s_class = class_new("_jm", nullptr, as_method(record_free), sizeof(t_jm), nullptr, 0);
    class_register(_sym_(nobox), s_class);
}

t_jm *sysmenu_new(long, const char *title)
{
    return s_class ? record_new(title) : nullptr;
}

void sysmenu_dispose(t_jm *menu)
{
    if (menu)
        object_free(menu);
}

void sysmenu_appendseparator(t_jm *menu)
{
    t_jm *item = menu ? record_new("-") : nullptr;
    if (item)
        item->separator = 1;
    append(menu, item);
}

void sysmenu_appendrawitem(t_jm *menu, const char *text)
{
    append(menu, menu ? record_new(text) : nullptr);
}

long sysmenu_itemcount(t_jm *menu)
{
    return menu ? static_cast<long>(linklist_getsize(menu->items)) : 0;
}

void sysmenu_deleteitem(t_jm *menu, long index)
{
    // Also frees the row and moves later rows down by one, so a caller deleting several should go
    // from the last to the first.
    if (item_at(menu, index))
        linklist_deleteindex(menu->items, index - 1);
}

void sysmenu_settext(t_jm *menu, long index, const char *text)
{
    if (t_jm *item = item_at(menu, index))
        item->text = clipped(text);
}

void sysmenu_gettext(t_jm *menu, long index, char *text)
{
    // The buffer must hold SYSMENU_TEXT_MAX bytes and the closing zero. It is left as it was when
    // the index is outside the menu.
    if (t_jm *item = item_at(menu, index))
        std::strcpy(text, item->text->s_name);
}

void sysmenu_setitem(t_jm *menu, long index, long enabled)
{
    if (t_jm *item = item_at(menu, index))
        item->enabled = enabled ? 1 : 0;
}

void sysmenu_checkitem(t_jm *menu, long index, long ticked)
{
    if (t_jm *item = item_at(menu, index))
        item->ticked = ticked ? 1 : 0;
}

long sysmenu_getcheck(t_jm *menu, long index)
{
    t_jm *item = item_at(menu, index);
    // A row that does not exist reads the same as one without a tick.
    return item ? item->ticked : 0;
}

void sysmenu_setheader(t_jm *menu, long index, long header)
{
    if (t_jm *item = item_at(menu, index))
        item->header = header ? 1 : 0;
}

void sysmenu_cmdid_set(t_jm *menu, long index, long id)
{
    if (t_jm *item = item_at(menu, index))
        item->cmdid = id;
}

void sysmenu_assignsubmenu(t_jm *menu, long index, t_jm *submenu)
{
    if (t_jm *item = item_at(menu, index))
        item->submenu = submenu;
}

void sysmenu_setreference(t_jm *menu, void *reference)
{
    if (menu)
        menu->reference = reference;
}

void *sysmenu_getreference(t_jm *menu)
{
    return menu ? menu->reference : nullptr;
}

void sysmenu_gettitle(t_jm *menu, char *text)
{
    if (menu && text)
        std::strcpy(text, menu->text->s_name);
}

long sysmenu_getid(t_jm *record)
{
    return record ? static_cast<long>(record->cmdid) : 0;
}

void sysmenu_deleteallitems(t_jm *menu)
{
    if (menu)
        linklist_clear(menu->items);
}

void sysmenu_appenditem(t_jm *menu, const char *text)
{
    const std::string s = text ? text : "";
    const size_t n = s.size();
    // A slash before the last character sends the text through unchanged: "Open/O" has it at
    // position 4 of 6 characters. A leading digit, as in "1/2", takes the other way, through
    // sysmenu_processitemtext.
    if (n >= 2 && s[n - 2] == '/' && !std::isdigit(static_cast<unsigned char>(s[0]))) {
        sysmenu_appendrawitem(menu, text);
        return;
    }
    sysmenu_appendrawitem(menu, "");
    // The empty row just added is the last one, so the count is its index.
    sysmenu_processitemtext(menu, sysmenu_itemcount(menu), text);
}

void sysmenu_processitemtext(t_jm *menu, long index, const char *text)
{
    std::string s = text ? text : "";
    // An empty text becomes a single space, and a dash with more behind it gets a space in front:
    // "-5" is stored as " -5". A lone "-" is kept as it is.
    if (s.empty())
        s = " ";
    else if (s.size() >= 2 && s[0] == '-')
        s.insert(0, " ");
    sysmenu_settext(menu, index, s.c_str());
}

// The menu calls of other platforms that have nothing to do here.
void sysmenu_setcmd(void) {}
void sysmenu_cmdid_seticonindex(t_jm *, long, long) {}
void sysmenu_copyitems(t_jm *, t_jm *) {}
