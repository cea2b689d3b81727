/*
 * The text window object "jed": the document an object or the application
 * shows the user as plain text.  It keeps its text (UTF-8), its title, the
 * file it belongs to, and its dirty, visible and scratch flags, and answers
 * "settext", "gettext", "filename" and closing.  Its owner is asked for
 * the text's syntax when it is made, may keep it open when it closes
 * ("okclose") and is told when it goes ("edclose", with its text).  The
 * window, its code editor and find bar are not here yet: the record stands
 * so that its makers ("listfiles", the dictionary editor, the path
 * listing) already hand it their text.
 */
#include "vyl/internal/jed.h"

#include <cstring>
#include <string>

#include "vyl/attr_args.h"
#include "vyl/attribute.h"
#include "vyl/charset.h"
#include "vyl/charset_convert.h"
#include "vyl/internal/class.h"
#include "vyl/internal/memory.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/object.h"
#include "vyl/internal/post.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/types.h"

namespace {

struct t_jed {
    t_object ob;
    t_object *owner; // not owned
    t_symbol *filename;
    t_symbol *title;
    short path;
    char dirty;
    char visible;
    char scratch;
    std::string *text;
    t_symbol *syntax; // what the owner answered to "getsyntax"
};

/* Sends the owner the message when it understands it. */
template <typename... Args> void tell_owner(t_jed *x, const char *message, Args... args)
{
    if (x->owner && zgetfn(x->owner, gensym(message)))
        object_method(x->owner, gensym(message), args...);
}

t_class *s_class = nullptr;

void *jed_make(t_object *owner, long flags)
{
    auto *x = static_cast<t_jed *>(object_alloc(s_class));
    if (!x)
        return nullptr;
    x->owner = owner;
    x->filename = gensym("");
    x->title = gensym("");
    x->visible = (flags & 1) ? 0 : static_cast<char>(255);
    x->text = new std::string;
    x->syntax = gensym("");
    tell_owner(x, "getsyntax", &x->syntax);
    return x;
}

void jed_free(t_jed *x)
{
    char *text = x->text->data();
    tell_owner(x, "edclose", &text, reinterpret_cast<void *>(static_cast<intptr_t>(x->text->size())), x);
    delete x->text;
}

/* Replaces the whole text; the document is then at its save point.  Text
   in another encoding is converted; bytes that are not UTF-8 are refused
   with an error of the owner. */
t_kernel_err jed_settext(t_jed *x, const char *text, t_symbol *encoding)
{
    if (!text)
        return -1;
    const std::string utf8 = "utf-8";
    if (encoding && encoding->s_name[0] && utf8 != encoding->s_name) {
        char *converted = nullptr;
        long size = 0;
        t_kernel_err err =
            charset_convert(encoding, text, static_cast<long>(std::strlen(text)), gensym("utf-8"), &converted, &size);
        if (err != 0)
            return err;
        const t_kernel_err set = jed_settext(x, converted, gensym("utf-8"));
        sysmem_freeptr(converted);
        return set;
    }
    long ascii = 0;
    if (!charset_isvalidutf8(text, static_cast<long>(std::strlen(text)), &ascii)) {
        object_error(x->owner ? x->owner : &x->ob, "invalid text data, could not display in editor window");
        return -1;
    }
    *x->text = text;
    x->dirty = 0;
    return 0;
}

t_kernel_err jed_gettext(t_jed *x, char **text)
{
    if (!text)
        return -1;
    *text = static_cast<char *>(sysmem_newptr(static_cast<long>(x->text->size() + 1)));
    if (!*text)
        return -1;
    std::memcpy(*text, x->text->c_str(), x->text->size() + 1);
    return 0;
}

t_kernel_err jed_filename(t_jed *x, const char *name, short path)
{
    x->filename = gensym(name ? name : "");
    x->path = path;
    object_attr_setsym(&x->ob, gensym("title"), x->filename);
    return 0;
}

/* The owner may keep the window open: 4 keeps it, anything else closes.
   A scratch text closes without a question. */
void jed_close(t_jed *x)
{
    short result = x->scratch ? 3 : 0;
    tell_owner(x, "okclose", x->text->c_str(), &result);
    if (result == 4)
        return;
    object_free(&x->ob);
}

/* The window comes with the text window; until then the text is marked
   shown. */
void jed_openwindow(t_jed *x)
{
    x->visible = 1;
}

void add_char(t_class *c, const char *name, long offset)
{
    class_addattr(c, attr_offset_new(name, gensym("char"), 0, nullptr, nullptr, offset));
}

} // namespace

void jed_initclass(void)
{
    if (s_class)
        return;
    t_class *c = class_new("jed", as_method(jed_make), as_method(jed_free), sizeof(t_jed), nullptr, ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(jed_settext), "settext", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(jed_gettext), "gettext", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(jed_filename), "filename", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(jed_close), "wclose", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(jed_close), "close", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(jed_openwindow), "openwindow", 0);
    class_addattr(c, attr_offset_new("title", gensym("symbol"), 0, nullptr, nullptr, offsetof(t_jed, title)));
    class_addattr(c, attr_offset_new("filename", gensym("symbol"), 0, nullptr, nullptr, offsetof(t_jed, filename)));
    add_char(c, "dirty", offsetof(t_jed, dirty));
    add_char(c, "visible", offsetof(t_jed, visible));
    add_char(c, "listwindow", offsetof(t_jed, visible));
    add_char(c, "scratch", offsetof(t_jed, scratch));
    class_register(gensym("nobox"), c);
    s_class = c;
}

t_object *jed_new(t_object *owner, long flags)
{
    jed_initclass();
    return static_cast<t_object *>(jed_make(owner, flags));
}
