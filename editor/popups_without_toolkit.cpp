/*
 * Popup menus in a build without the toolkit's window module: menus are
 * made and filled, but nothing can show one, so every popup answers as
 * dismissed; object popups keep a handle and show nothing.
 */
#include "vyl/internal/jpopupmenu.h"
#include "vyl/popup.h"

struct _jpopupmenu {
    int unused;
};

t_jpopupmenu *jpopupmenu_create(void)
{
    return new _jpopupmenu{0};
}

void jpopupmenu_destroy(t_jpopupmenu *menu)
{
    delete menu;
}

void jpopupmenu_clear(t_jpopupmenu *) {}
void jpopupmenu_additem(t_jpopupmenu *, int, const char *, t_jrgba *, int, int, t_jsurface *) {}
void jpopupmenu_addsubmenu(t_jpopupmenu *, const char *, t_jpopupmenu *, int) {}
void jpopupmenu_addseperator(t_jpopupmenu *) {}
void jpopupmenu_addownerdrawitem(t_jpopupmenu *, int, t_object *) {}
void jpopupmenu_setcolors(t_jpopupmenu *, t_jrgba, t_jrgba, t_jrgba, t_jrgba) {}
void jpopupmenu_setfont(t_jpopupmenu *, t_jfont *) {}

int jpopupmenu_popup(t_jpopupmenu *, int, double, double)
{
    return 0;
}

int jpopupmenu_popup_nearbox(t_jpopupmenu *, t_object *, t_object *, int)
{
    return 0;
}

int jpopupmenu_popup_belowrect(t_jpopupmenu *, int, t_rect)
{
    return 0;
}

void jpopupmenu_setstandardstyle(t_jpopupmenu *, long, long, double) {}

void jpopupmenu_closeall(void) {}

namespace {
struct NoPopup {
    int unused;
};
} // namespace

void *popup_new(void)
{
    return new NoPopup{0};
}

void popup_show(void *, t_object *, const char *) {}

void popup_free(void *handle)
{
    delete static_cast<NoPopup *>(handle);
}
