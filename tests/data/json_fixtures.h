// Shared pieces of the JSON tests: parsing a text into a result atom and an
// error description, and a compact rendering of parsed values for
// comparing whole trees in one expectation: longs as digits, floats with
// an "f", string objects in double quotes, symbols bare, dictionaries as
// {key: value, ...} and atom arrays as [a, b].
#ifndef VYL_TESTS_JSON_FIXTURES_H
#define VYL_TESTS_JSON_FIXTURES_H

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "vyl/internal/console.h"
#include "vyl/vyl.h"
#include "vyl/internal/atomarray.h"
#include "vyl/internal/dictionary.h"
#include "vyl/internal/string_object.h"

namespace jsontest {

struct Parsed {
    t_kernel_err err = 0;
    t_atom result{};
    std::string error;  // the reader's description of the failure

    Parsed() { result.a_type = ATOMTYPE_NOTHING; }
    Parsed(const Parsed &) = delete;
    ~Parsed() { json_freeatoms(1, &result); }
};

inline void parse_into(Parsed &p, const std::string &text)
{
    t_jsonreader *reader = jsonreader_new();
    ASSERT_NE(reader, nullptr);
    p.err = jsonreader_parse_len(reader, text.data(), static_cast<t_atom_long>(text.size()), &p.result);
    char description[JSONREADER_ERRORSTRING_SIZE];
    jsonreader_errorstring(reader, text.data(), description);
    p.error = description;
    object_free(reader);
}

inline std::string render(const t_atom &a);

inline std::string render_dictionary(t_dictionary *d)
{
    std::string out = "{";
    for (t_llelem *el = d->d_entries->l_head; el; el = el->l_next) {
        auto *entry = static_cast<t_dictionary_entry *>(el->l_thing);
        out += (out.size() > 1 ? ", " : "") + std::string(entry->e_key->s_name) + ": " + render(entry->e_value);
    }
    return out + "}";
}

inline std::string render_array(t_atomarray *array)
{
    std::string out = "[";
    for (t_atom_long i = 0; i < array->ac; ++i)
        out += (i ? ", " : "") + render(array->av[i]);
    return out + "]";
}

inline std::string render(const t_atom &a)
{
    char number[64];
    switch (a.a_type) {
    case ATOMTYPE_NOTHING: return "null";
    case ATOMTYPE_LONG: return std::to_string(a.a_w.w_long);
    case ATOMTYPE_FLOAT:
        std::snprintf(number, sizeof number, "%.17gf", a.a_w.w_float);
        return number;
    case ATOMTYPE_SYM: return a.a_w.w_sym->s_name;
    case ATOMTYPE_SEMI: return ";";
    case ATOMTYPE_COMMA: return ",";
    case ATOMTYPE_DOLLAR: return "$" + std::to_string(a.a_w.w_long);
    case ATOMTYPE_DOLLSYM: return std::string("$'") + a.a_w.w_sym->s_name;
    case ATOMTYPE_OBJ: {
        t_class *c = object_class(a.a_w.w_obj);
        if (c == dictionary_getclass())
            return render_dictionary(reinterpret_cast<t_dictionary *>(a.a_w.w_obj));
        if (c == atomarray_getclass())
            return render_array(reinterpret_cast<t_atomarray *>(a.a_w.w_obj));
        if (c == string_getclass())
            return "\"" + std::string(string_getptr(reinterpret_cast<t_string *>(a.a_w.w_obj))) + "\"";
        return std::string("<") + object_classname(a.a_w.w_obj)->s_name + ">";
    }
    default: return "type" + std::to_string(a.a_type);
    }
}

class JsonTest : public ::testing::Test {
protected:
    void SetUp() override { vyl::console::clear(); }
};

} // namespace jsontest

#endif
