/*
 * Dictionaries from text: JSON, the loose dictionary text of "parse" and
 * "setparse" (turned into JSON first), compressed patcher text, and atom
 * lists written out as text.  The JSON reader does the parsing; what it
 * makes is handed to the caller only when it is a dictionary.
 */
#include <cctype>
#include <cstdio>
#include <cstring>
#include <vector>

#include "vyl/internal/atom.h"
#include "vyl/internal/atom_format.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/compression.h"
#include "vyl/internal/dictobj.h"
#include "vyl/internal/jsonreader.h"
#include "vyl/internal/memory.h"
#include "vyl/internal/object.h"
#include "vyl/internal/post.h"
#include "vyl/internal/string_object.h"
#include "vyl/internal/symbol.h"

namespace {

// Room the error text of dictobj_dictionaryfromstring may fill.
constexpr size_t ERROR_TEXT_SIZE = 2048;

class Reader {
public:
    Reader() : reader_(jsonreader_new()) {}
    ~Reader()
    {
        if (reader_)
            object_free(reader_);
    }
    Reader(const Reader &) = delete;
    Reader &operator=(const Reader &) = delete;
    bool made() const { return reader_ != nullptr; }

    // The parse's result; a result that is no dictionary is freed and
    // counts as a failure (-1).
    t_kernel_err parse(const char *text, t_dictionary **out)
    {
        t_atom result;
        result.a_type = ATOMTYPE_NOTHING;
        result.a_w.w_obj = nullptr;
        t_kernel_err err = jsonreader_parse(reader_, text, &result);
        if (err != 0)
            return err;
        void *o = result.a_type == ATOMTYPE_OBJ ? result.a_w.w_obj : nullptr;
        if (o && object_classname(o) == _sym_(dictionary)) {
            *out = static_cast<t_dictionary *>(o);
            return 0;
        }
        json_freeatoms(1, &result);
        return -1;
    }

    void describe(const char *text, char *out) const
    {
        jsonreader_errorstring_sized(reader_, text, out, ERROR_TEXT_SIZE);
    }

private:
    t_jsonreader *reader_;
};

void free_previous(t_dictionary **d)
{
    if (*d)
        object_free(*d);
    *d = nullptr;
}

// The text of a symbol or string atom, null for anything else.
const char *atom_text(const t_atom &a)
{
    if (a.a_type == ATOMTYPE_SYM)
        return a.a_w.w_sym ? a.a_w.w_sym->s_name : nullptr;
    if (a.a_type == ATOMTYPE_OBJ && a.a_w.w_obj && object_classname(a.a_w.w_obj) == _sym_(string))
        return string_getptr(reinterpret_cast<t_string *>(a.a_w.w_obj));
    return nullptr;
}

// Compressed patcher text is tried only for texts that begin with the
// digits of its byte count; the handle stays empty when it is no such text.
t_handle decompressed(const char *text)
{
    if (!std::isdigit(static_cast<unsigned char>(text[0])))
        return nullptr;
    t_handle out = sysmem_newhandle(0);
    if (!out)
        return nullptr;
    if (compression_decompressjson_headless(text, static_cast<long>(std::strlen(text)), out) != 0 ||
        sysmem_handlesize(out) == 0) {
        sysmem_freehandle(out);
        return nullptr;
    }
    return out;
}

} // namespace

t_kernel_err dictobj_dictionaryfromstring(t_dictionary **d, const char *text, long isjson, char *errortext)
{
    if (!d)
        return -2;
    free_previous(d);
    if (!text)
        return -1;
    char *json = nullptr;
    if (!isjson) {
        long length = 0;
        if (dictobj_jsonfromstring(&length, &json, text) != 0)
            return -1;
    }
    const char *parsed = json ? json : text;
    t_kernel_err err = -1;
    Reader reader;
    if (reader.made()) {
        err = reader.parse(parsed, d);
        if (err != 0 && errortext)
            reader.describe(parsed, errortext);
        else if (err != 0)
            cpost("dict_dictionaryfromstring(): json parsing failed to produce dictionary \n");
    }
    if (json)
        sysmem_freeptr(json);
    return err;
}

t_kernel_err dictobj_dictionaryfromatoms(t_dictionary **d, long count, const t_atom *atoms)
{
    if (!d)
        return -2;
    long size = 0;
    char *text = nullptr;
    if (atom_gettext(count, atoms, &size, &text, ATOM_GETTEXT_NO_BACKSLASHES) != 0 || !text)
        return -1;
    t_kernel_err err = dictobj_dictionaryfromstring(d, text, 0, nullptr);
    sysmem_freeptr(text);
    return err;
}

t_kernel_err dictobj_dictionaryfromatoms_extended(t_dictionary **d, t_symbol *, long count, const t_atom *atoms)
{
    if (!d || count < 1 || !atoms)
        return -1;
    const char *text = atom_text(atoms[0]);
    if (!text)
        return -1;
    t_handle unpacked = decompressed(text);
    if (unpacked)
        text = *unpacked;
    if (text[0] == '{') {
        free_previous(d);
        Reader reader;
        if (reader.made())
            reader.parse(text, d);
    } else if (count >= 2) {
        std::vector<t_atom> copies(atoms, atoms + count);
        atom_setsym(&copies[0], gensym(text));
        dictobj_dictionaryfromatoms(d, count, copies.data());
    } else {
        char errortext[ERROR_TEXT_SIZE] = "";
        dictobj_dictionaryfromstring(d, text, 0, errortext);
    }
    if (unpacked)
        sysmem_freehandle(unpacked);
    return 0;
}
