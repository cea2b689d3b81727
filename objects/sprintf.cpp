/*
 * "sprintf", in least form: a format text whose directives make a template
 * of typed atoms ("getargs": long, float or symbol, one per directive) and
 * are filled from atoms ("eval", into 4,096 bytes).  A format that asks
 * for "%n", "*", a width or precision above 255 or a directive it cannot
 * fill has no template, so nothing outside the atoms is ever read.
 */
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "objects_internal.h"
#include "vyl/internal/types.h"

namespace {

constexpr size_t kOutputSize = 4096;
constexpr long kMaxWidth = 255;

struct Piece {
    std::string text; /* literal text, or a directive's sanitised spec */
    long type;        /* ATOMTYPE_NOTHING for literal text */
    char conversion;
};

struct Sprintf {
    t_object ob;
    std::vector<Piece> *pieces; /* null: the format makes no template */
};

t_class *s_sprintf_class = nullptr;

long type_of(char c)
{
    if (std::strchr("diouxXc", c))
        return ATOMTYPE_LONG;
    if (std::strchr("eEfFgGaA", c))
        return ATOMTYPE_FLOAT;
    if (c == 's')
        return ATOMTYPE_SYM;
    return ATOMTYPE_NOTHING;
}

/* Reads digits up to the width limit; false past it. */
bool bounded_number(const char *&p)
{
    long n = 0;
    while (std::isdigit(static_cast<unsigned char>(*p))) {
        n = n * 10 + (*p++ - '0');
        if (n > kMaxWidth)
            return false;
    }
    return true;
}

/* One directive after its '%'; false when it cannot be made safe. */
bool read_directive(const char *&p, Piece &piece)
{
    std::string spec = "%";
    while (*p && std::strchr("-+ #0", *p))
        spec += *p++;
    const char *start = p;
    if (!bounded_number(p))
        return false;
    spec.append(start, size_t(p - start));
    if (*p == '.') {
        start = p++;
        if (!bounded_number(p))
            return false;
        spec.append(start, size_t(p - start));
    }
    while (*p && std::strchr("hlLqjzt", *p))
        ++p; // the atom's own width is used instead
    piece.conversion = *p;
    piece.type = *p ? type_of(*p) : long(ATOMTYPE_NOTHING);
    if (piece.type == ATOMTYPE_NOTHING)
        return false;
    if (piece.type == ATOMTYPE_LONG && piece.conversion != 'c')
        spec += "ll";
    spec += *p++;
    piece.text = spec;
    return true;
}

std::vector<Piece> *parse(const char *format)
{
    auto *pieces = new std::vector<Piece>;
    std::string literal;
    for (const char *p = format; *p;) {
        if (*p != '%') {
            literal += *p++;
            continue;
        }
        if (p[1] == '%') {
            literal += '%';
            p += 2;
            continue;
        }
        ++p;
        Piece piece;
        if (!read_directive(p, piece)) {
            delete pieces;
            return nullptr;
        }
        pieces->push_back({literal, ATOMTYPE_NOTHING, 0});
        literal.clear();
        pieces->push_back(piece);
    }
    pieces->push_back({literal, ATOMTYPE_NOTHING, 0});
    return pieces;
}

void *sprintf_new(t_symbol *, long argc, t_atom *argv)
{
    auto *x = static_cast<Sprintf *>(object_alloc(s_sprintf_class));
    if (!x)
        return nullptr;
    const char *format = argc > 0 && atom_gettype(argv) == ATOMTYPE_SYM ? atom_getsym(argv)->s_name : "";
    x->pieces = parse(format);
    return x;
}

void sprintf_free(Sprintf *x)
{
    delete x->pieces;
}

/* The template: one atom per directive, of its type; none without one. */
void sprintf_getargs(Sprintf *x, long *count, t_atom **atoms)
{
    if (!count || !atoms)
        return;
    *count = 0;
    *atoms = nullptr;
    long n = 0;
    for (const Piece &piece : x->pieces ? *x->pieces : std::vector<Piece>{})
        n += piece.type != ATOMTYPE_NOTHING;
    if (n == 0)
        return;
    *atoms = reinterpret_cast<t_atom *>(sysmem_newptrclear(sizeof(t_atom) * size_t(n)));
    if (!*atoms)
        return;
    long k = 0;
    for (const Piece &piece : *x->pieces) {
        if (piece.type == ATOMTYPE_LONG)
            atom_setlong(*atoms + k++, 0);
        else if (piece.type == ATOMTYPE_FLOAT)
            atom_setfloat(*atoms + k++, 0.0);
        else if (piece.type == ATOMTYPE_SYM)
            atom_setsym(*atoms + k++, _sym_(nothing));
    }
    *count = n;
}

void append_formatted(std::string &out, const Piece &piece, const t_atom *a)
{
    char chunk[kOutputSize];
    chunk[0] = '\0';
    if (piece.type == ATOMTYPE_LONG)
        std::snprintf(chunk, sizeof chunk, piece.text.c_str(), a ? (long long)atom_getlong(a) : 0LL);
    else if (piece.type == ATOMTYPE_FLOAT)
        std::snprintf(chunk, sizeof chunk, piece.text.c_str(), a ? atom_getfloat(a) : 0.0);
    else
        std::snprintf(chunk, sizeof chunk, piece.text.c_str(),
                      a && atom_gettype(a) == ATOMTYPE_SYM ? atom_getsym(a)->s_name : "");
    out += chunk;
}

/* Fills the directives from the atoms (missing ones read as 0 or empty)
   into the buffer of 4,096 bytes. */
void sprintf_eval(Sprintf *x, char *buffer, long count, t_atom *atoms)
{
    if (!buffer)
        return;
    buffer[0] = '\0';
    if (!x->pieces)
        return;
    std::string out;
    long k = 0;
    for (const Piece &piece : *x->pieces) {
        if (piece.type == ATOMTYPE_NOTHING) {
            out += piece.text;
            continue;
        }
        append_formatted(out, piece, k < count && atoms ? atoms + k : nullptr);
        ++k;
    }
    std::snprintf(buffer, kOutputSize, "%s", out.c_str());
}

} // namespace

void sprintf_initclass(void)
{
    if (s_sprintf_class)
        return;
    t_class *c = class_new("sprintf", as_method(sprintf_new), as_method(sprintf_free), sizeof(Sprintf), nullptr,
                           ATOMTYPE_GIMME, 0);
    class_addmethod(c, as_method(sprintf_getargs), "getargs", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(sprintf_eval), "eval", ATOMTYPE_CANT, 0);
    class_register(_sym_(box), c);
    s_sprintf_class = c;
}
