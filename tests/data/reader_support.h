// Reads whole texts with one of the message-text readers and describes the
// atoms as short strings ("sym:a", "long:-5", "semi"), so that expected
// readings can be written as tables.
#ifndef VYL_TESTS_DATA_READER_SUPPORT_H
#define VYL_TESTS_DATA_READER_SUPPORT_H

#include <cstdio>
#include <string>
#include <vector>

#include "vyl/vyl.h"
#include "vyl/internal/readatom.h"

enum class Reader { Current, Legacy };

inline std::string describe(const t_atom &a)
{
    char number[64];
    switch (a.a_type) {
    case ATOMTYPE_LONG:
        return "long:" + std::to_string(a.a_w.w_long);
    case ATOMTYPE_FLOAT:
        std::snprintf(number, sizeof number, "%.17g", a.a_w.w_float);
        return std::string("float:") + number;
    case ATOMTYPE_SYM:
        return std::string("sym:") + a.a_w.w_sym->s_name;
    case ATOMTYPE_SEMI:
        return "semi";
    case ATOMTYPE_COMMA:
        return "comma";
    case ATOMTYPE_DOLLAR:
        return "dollar:" + std::to_string(a.a_w.w_long);
    case ATOMTYPE_DOLLSYM:
        return std::string("dollsym:") + a.a_w.w_sym->s_name;
    default:
        return "type:" + std::to_string(a.a_type);
    }
}

inline long read_next(Reader reader, char *buf, const char **text, t_ptr_int *pos, t_ptr_int length, t_atom *atom,
                      long flags)
{
    return reader == Reader::Legacy ? readatom_old(buf, text, pos, length, atom)
                                    : readatom_new_flags(buf, text, pos, length, atom, flags);
}

/* Every atom of the text; stops (and records "runaway") if the reader does
   not reach the end within one atom per byte. */
inline std::vector<std::string> read_all(const std::string &text, long flags = 0, Reader reader = Reader::Current)
{
    std::vector<char> buf(READATOM_BUFFER);
    std::vector<std::string> atoms;
    const char *bytes = text.data();
    t_ptr_int pos = 0;
    t_atom atom;
    while (read_next(reader, buf.data(), &bytes, &pos, static_cast<t_ptr_int>(text.size()), &atom, flags)) {
        atoms.push_back(describe(atom));
        if (atoms.size() > text.size()) {
            atoms.push_back("runaway");
            break;
        }
    }
    return atoms;
}

using Atoms = std::vector<std::string>;

#endif
