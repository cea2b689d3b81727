/*
 * The items of drags that come from outside the system's own drag
 * sources: one "filedrag" per dropped file, a "colordrag" for a colour and
 * a "urldrag" for any other text, and the texts and identities that let a
 * drag that is still over the system be found again.
 */
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "vyl/attr_args.h"
#include "vyl/attribute.h"
#include "vyl/charset_convert.h"
#include "vyl/class.h"
#include "vyl/filekind.h"
#include "vyl/internal/compression.h"
#include "vyl/internal/jdrag.h"
#include "vyl/internal/types.h"
#include "vyl/locatefile.h"
#include "vyl/memory.h"
#include "vyl/mess.h"
#include "vyl/object.h"
#include "vyl/path_names.h"
#include "vyl/pathobject.h"
#include "vyl/string_object.h"
#include "vyl/symbol.h"

namespace {

struct FileDrag {
    t_object ob;
    t_symbol *dragrole;
    t_symbol *name;
};

struct ColorDrag {
    t_object ob;
    t_symbol *dragrole;
    double color[4];
    long colorcount;
    t_symbol *label;
};

struct UrlDrag {
    t_object ob;
    t_symbol *dragrole;
    t_object *url;
    t_symbol *name;
};

void filedrag_getname(FileDrag *x, t_symbol **name)
{
    *name = x->name;
}

void filedrag_setname(FileDrag *x, t_symbol *name)
{
    x->name = name;
}

void urldrag_getname(UrlDrag *x, t_symbol **name)
{
    *name = x->name;
}

void urldrag_free(UrlDrag *x)
{
    object_free(x->url);
}

t_object *role_attribute(long offset)
{
    return attr_offset_new("dragrole", gensym("symbol"), 0, nullptr, nullptr, offset);
}

t_class *item_class(const char *name, long size, method mfree)
{
    t_class *found = class_findbyname(gensym("nobox"), gensym(name));
    if (found)
        return found;
    t_class *c = class_new(name, nullptr, mfree, size, nullptr, 0, 0);
    if (!std::strcmp(name, "filedrag")) {
        class_addattr(c, role_attribute(offsetof(FileDrag, dragrole)));
        class_addmethod(c, as_method(filedrag_getname), "getname", ATOMTYPE_CANT, 0);
        class_addmethod(c, as_method(filedrag_setname), "setname", ATOMTYPE_CANT, 0);
    } else if (!std::strcmp(name, "colordrag")) {
        class_addattr(c, role_attribute(offsetof(ColorDrag, dragrole)));
        class_addattr(c, attr_offset_array_new("color", gensym("float64"), 4, 0, nullptr, nullptr,
                                               offsetof(ColorDrag, colorcount), offsetof(ColorDrag, color)));
        class_addattr(c, attr_offset_new("label", gensym("symbol"), 0, nullptr, nullptr, offsetof(ColorDrag, label)));
    } else {
        class_addattr(c, role_attribute(offsetof(UrlDrag, dragrole)));
        class_addattr(c, attr_offset_new("url", gensym("object"), 0, nullptr, nullptr, offsetof(UrlDrag, url)));
        class_addmethod(c, as_method(urldrag_getname), "getname", ATOMTYPE_CANT, 0);
    }
    class_register(gensym("nobox"), c);
    return c;
}

int channel_byte(double v)
{
    double clamped = v < 0 ? 0 : v > 1 ? 1 : v;
    return static_cast<int>(std::lround(clamped * 255.0));
}

// A dropped file's name as the system writes paths: form C, slashes, from
// the boot volume.
t_symbol *conformed_file_name(const char *name)
{
    std::string text = name;
    for (unsigned char c : text)
        if (c >= 0x80) {
            char *normal = nullptr;
            long length = 0;
            if (vylstring_conform(name, static_cast<long>(std::strlen(name)), &normal, &length) == 0 && normal) {
                text.assign(normal, static_cast<size_t>(length > 2047 ? 2047 : length));
                sysmem_freeptr(normal);
            }
            break;
        }
    char conformed[MAX_PATH_CHARS];
    if (path_nameconform(text.c_str(), conformed, PATH_STYLE_SLASH, PATH_TYPE_BOOT) != 0)
        std::snprintf(conformed, sizeof conformed, "%s", text.c_str());
    return gensym(conformed);
}

t_object *new_file_item(t_symbol *name)
{
    auto *x = static_cast<FileDrag *>(object_alloc(item_class("filedrag", sizeof(FileDrag), nullptr)));
    char file[MAX_PATH_CHARS] = "";
    t_pathid folder = 0;
    if (path_frompathname(name->s_name, &folder, file) != 0 || folder == 0) {
        std::snprintf(file, sizeof file, "%s", name->s_name);
        t_fourcc type = 0;
        folder = 0;
        if (locatefile_extended(file, &folder, &type, nullptr, 0) != 0)
            folder = 0;
    }
    t_symbol *kind = nullptr;
    filekind_getname(file, folder, &kind);
    x->dragrole = kind ? kind : gensym("file");
    x->name = name;
    return &x->ob;
}

} // namespace

const char *jdrag_color_tostring(t_symbol *label, double red, double green, double blue, double alpha)
{
    char identity[16];
    std::snprintf(identity, sizeof identity, "%02x%02x%02x%02x", channel_byte(alpha), channel_byte(red),
                  channel_byte(green), channel_byte(blue));
    long isnew = 0;
    t_object *drag = jdrag_newhash(gensym(identity), &isnew);
    if (isnew) {
        auto *x = static_cast<ColorDrag *>(object_alloc(item_class("colordrag", sizeof(ColorDrag), nullptr)));
        x->dragrole = gensym("color");
        x->color[0] = red;
        x->color[1] = green;
        x->color[2] = blue;
        x->color[3] = alpha;
        x->colorcount = 4;
        x->label = label;
        jdrag_additem(drag, &x->ob, 0);
    } else if (t_object *first = jdrag_getobject(drag, 0)) {
        object_attr_setsym(first, gensym("label"), label);
    }
    return jdrag_tostring(drag);
}

long jdrag_color_fromdrag(t_object *drag, t_jrgba *colour)
{
    t_object *first = drag ? jdrag_getobject(drag, 0) : nullptr;
    long count = 0;
    t_atom *atoms = nullptr;
    if (!first || !colour || object_attr_getvalueof(first, gensym("color"), &count, &atoms) != KERNEL_ERR_NONE)
        return 0;
    const bool read = count >= 3 && atoms;
    if (read)
        *colour = {atom_getfloat(atoms), atom_getfloat(atoms + 1), atom_getfloat(atoms + 2),
                   count > 3 ? atom_getfloat(atoms + 3) : 1.0};
    if (atoms)
        sysmem_freeptr(atoms);
    return read ? 1 : 0;
}

const char *jdrag_url_tostring(const char *text)
{
    const char *url = text ? text : "";
    t_object *current = jdrag_current();
    t_object *first = jdrag_getobject(current, 0);
    if (first && object_classname(first) == gensym("urldrag")) {
        auto *x = reinterpret_cast<UrlDrag *>(first);
        if (x->url && !std::strcmp(string_getptr(reinterpret_cast<t_string *>(x->url)), url))
            return jdrag_tostring(current);
    }
    t_object *drag = jdrag_new();
    auto *x = static_cast<UrlDrag *>(object_alloc(item_class("urldrag", sizeof(UrlDrag), as_method(urldrag_free))));
    bool object = !std::strncmp(url, "object:", 7);
    x->dragrole = gensym(object ? "object" : "url");
    x->url = reinterpret_cast<t_object *>(string_new(url));
    x->name = gensym(object ? url + 7 : "");
    jdrag_additem(drag, &x->ob, 0);
    return jdrag_tostring(drag);
}

const char *jdrag_interpret_text(const char *text)
{
    if (!text || std::strncmp(text, "color:", 6) != 0)
        return jdrag_url_tostring(text);
    // Eight hex digits after "color: ", alpha first; anything else in the
    // way is skipped.
    uint32_t value = 0;
    const char *digits = std::strstr(text, "color: ");
    for (const char *p = digits ? digits + 7 : ""; *p; ++p) {
        int digit = *p >= '0' && *p <= '9'   ? *p - '0'
                    : *p >= 'a' && *p <= 'f' ? *p - 'a' + 10
                    : *p >= 'A' && *p <= 'F' ? *p - 'A' + 10
                                             : -1;
        if (digit >= 0)
            value = value << 4 | static_cast<uint32_t>(digit);
    }
    auto byte = [value](int shift) { return static_cast<double>((value >> shift) & 0xff) / 255.0; };
    return jdrag_color_tostring(gensym(""), byte(16), byte(8), byte(0), byte(24));
}

t_object *jdrag_filedrag(long count, const char *const *names, long *isnew)
{
    std::string joined;
    for (long i = 0; i < count; i++)
        joined += names[i];
    char *digest = nullptr;
    md5_hash(joined.data(), static_cast<long>(joined.size()), &digest);
    t_symbol *identity = gensym(digest ? digest : "");
    sysmem_freeptr(digest);
    t_object *drag = jdrag_newhash(identity, isnew);
    if (*isnew)
        for (long i = 0; i < count; i++)
            jdrag_additem(drag, new_file_item(conformed_file_name(names[i])), 0);
    return drag;
}

void jdrag_path_process_cb(t_object *item)
{
    t_symbol *name = nullptr;
    if (!item || !zgetfn(item, gensym("getname")))
        return;
    object_method(item, gensym("getname"), &name);
    if (!name)
        return;
    char file[MAX_PATH_CHARS] = "";
    t_pathid folder = 0;
    if (path_frompathname(name->s_name, &folder, file) != 0 || !file[0]) {
        std::snprintf(file, sizeof file, "%s", name->s_name);
        folder = 0;
    }
    char found[MAX_PATH_CHARS];
    std::snprintf(found, sizeof found, "%s", file);
    t_pathid where = 0;
    t_fourcc type = 0;
    if (locatefile_extended_flags(found, &where, &type, nullptr, 0,
                                  LOCATEFILE_NOCOLLECTIVES | LOCATEFILE_NOPATCHERFOLDER) == 0 &&
        found[0] && where == folder && folder != 0)
        object_method(item, gensym("setname"), gensym(found));
}
