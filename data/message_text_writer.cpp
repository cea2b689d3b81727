/*
 * Atoms as message text, for binbufs and atom blocks alike.  The text is
 * built in memory and put in the caller's handle once, sized exactly, so
 * that writing stays linear in the length of the text.
 */
#include <cmath>
#include <new>
#include <vector>

#include "binbuf_internal.h"
#include "vyl/internal/atombuf.h"
#include "vyl/internal/numtext.h"
#include "vyl/internal/object.h"
#include "vyl/internal/readatom.h"
#include "vyl/internal/strings.h"

namespace {

/* Escaping and quoting write tokens of up to READATOM_TOKEN_MAX bytes. */
thread_local std::vector<char> t_token(READATOM_BUFFER);

std::string long_text(t_atom_long value)
{
    char text[32];
    numtext_format_long(text, sizeof text, value);
    return text;
}

std::string float_text(double value)
{
    char text[512];
    numtext_format_fixed(text, sizeof text, value, 6);
    double whole = std::trunc(value);
    /* eatzeros tells small values from large ones by the integer part;
       beyond a long's range any large value answers the same. */
    eatzeros(text, std::fabs(whole) < 1e18 ? static_cast<long>(whole) : 2);
    return text;
}

std::string object_text(const t_atom &a)
{
    t_symbol *name = a.a_w.w_obj ? object_classname(a.a_w.w_obj) : nullptr;
    return std::string("(") + (name ? name->s_name : "null") + ")";
}

bool spaced(const t_atom &a)
{
    return a.a_type != ATOMTYPE_SEMI && a.a_type != ATOMTYPE_COMMA;
}

void finish_empty(t_handle dst, t_ptr_size *length, t_ptr_int size)
{
    sysmem_resizehandle(dst, size);
    if (length)
        *length = 0;
}

} // namespace

namespace vyl::binbuf {

void TextWriter::append_escaped(t_symbol *s, bool quote)
{
    char *token = t_token.data();
    const char *name = s && s->s_name ? s->s_name : "";
    if (!slash_flags(token, name, quoting_))
        strncpy_zero(token, name, READATOM_BUFFER);
    if (quote)
        requote(token);
    text_ += token;
}

void TextWriter::append(const t_atom &a)
{
    if (!first_ && !after_semicolon_ && spaced(a))
        text_ += ' ';
    first_ = false;
    after_semicolon_ = a.a_type == ATOMTYPE_SEMI;
    switch (a.a_type) {
    case ATOMTYPE_LONG:
        text_ += long_text(a.a_w.w_long);
        break;
    case ATOMTYPE_FLOAT:
        text_ += float_text(a.a_w.w_float);
        break;
    case ATOMTYPE_SYM:
        append_escaped(a.a_w.w_sym, true);
        break;
    case ATOMTYPE_OBJ:
        text_ += object_text(a);
        break;
    case ATOMTYPE_SEMI:
        text_ += ";\r";
        break;
    case ATOMTYPE_COMMA:
        text_ += ',';
        break;
    case ATOMTYPE_DOLLAR:
        text_ += '$';
        text_ += long_text(a.a_w.w_long);
        break;
    case ATOMTYPE_DOLLSYM:
        text_ += '$';
        append_escaped(a.a_w.w_sym, false);
        break;
    default:
        text_ += "???";
        break;
    }
}

std::string text_of_atombuf(const t_atombuf *x, long flags)
{
    TextWriter writer(flags);
    for (long i = 0; x && i < x->a_argc; ++i)
        writer.append(x->a_argv[i]);
    return writer.text();
}

bool store_text(t_handle dst, const std::string &text)
{
    if (sysmem_resizehandle(dst, static_cast<t_ptr_int>(text.size())) != KERNEL_ERR_NONE)
        return false;
    text.copy(*dst, text.size());
    return true;
}

} // namespace vyl::binbuf

namespace {

/* Writes every atom the source yields; 0, or 1 when out of memory (the
   handle is then cut to one byte and the length is 0). */
template <typename Source>
short write_text(t_handle dst, t_ptr_size *length, long quoting, Source next)
{
    try {
        vyl::binbuf::TextWriter writer(quoting);
        t_atom a;
        while (next(a))
            writer.append(a);
        if (vyl::binbuf::store_text(dst, writer.text())) {
            if (length)
                *length = writer.text().size();
            return 0;
        }
    } catch (const std::bad_alloc &) {
    }
    finish_empty(dst, length, 1);
    return 1;
}

} // namespace

extern "C" {

short binbuf_totext(t_binbuf *x, t_handle dst, t_ptr_size *length)
{
    if (!x || !x->b_storage || !dst)
        return 1;
    sysmem_lockhandle(x->b_storage, 1);
    vyl::binbuf::Storage s = vyl::binbuf::view(x);
    long typeindex = 0;
    long valueoffset = 0;
    short result = write_text(dst, length, 0,
                              [&](t_atom &a) { return vyl::binbuf::read_atom(s, typeindex, valueoffset, a); });
    sysmem_lockhandle(x->b_storage, 0);
    return result;
}

long atombuf_totext_flags(t_atombuf *x, t_handle dst, t_ptr_size *length, long flags)
{
    if (!x || !dst)
        return 1;
    if (x->a_argc <= 0) {
        finish_empty(dst, length, 0);
        return 0;
    }
    long index = 0;
    return write_text(dst, length, flags, [&](t_atom &a) {
        if (index >= x->a_argc)
            return false;
        a = x->a_argv[index++];
        return true;
    });
}

long atombuf_totext(t_atombuf *x, t_handle dst, t_ptr_size *length)
{
    return atombuf_totext_flags(x, dst, length, 0);
}

} // extern "C"
