// Fuzzes the JSON reader with arbitrary bytes.  Besides the memory
// checkers, every parse must keep the reader's promises: a failure leaves
// the result alone and describes itself with a line and a column within the
// buffer given; a success yields a dictionary or an atom array, which the
// writer turns into text that reads back.  The reader's shortcuts through
// runs of bytes must agree with the parse that takes one table step per
// byte in every counter and in the value, float bits included.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "json_internal.h"
#include "fuzz_support.h"
#include "vyl/vyl.h"
#include "vyl/internal/atomarray.h"
#include "vyl/internal/dictionary.h"
#include "vyl/internal/jsonreader.h"
#include "vyl/internal/jsonwriter.h"

namespace {

using vyl::fuzz::require;

bool is_container(const t_atom &a)
{
    if (a.a_type != ATOMTYPE_OBJ)
        return false;
    t_class *c = object_class(a.a_w.w_obj);
    return c == dictionary_getclass() || c == atomarray_getclass();
}

t_kernel_err parse(const char *text, size_t length, t_atom *result, char *error, size_t error_size,
                   t_jsonreader *copy = nullptr)
{
    t_jsonreader *reader = jsonreader_new();
    require(reader != nullptr);
    const t_kernel_err err = jsonreader_parse_len(reader, text, static_cast<t_atom_long>(length), result);
    require(jsonreader_errorstring_sized(reader, text, error, error_size) == 0);
    require(std::strlen(error) < error_size);
    if (copy)
        *copy = *reader;
    object_free(reader);
    return err;
}

bool same_values(const t_atom &a, const t_atom &b);

bool same_dictionaries(t_dictionary *a, t_dictionary *b)
{
    t_llelem *x = a->d_entries->l_head;
    t_llelem *y = b->d_entries->l_head;
    for (; x && y; x = x->l_next, y = y->l_next) {
        auto *ex = static_cast<t_dictionary_entry *>(x->l_thing);
        auto *ey = static_cast<t_dictionary_entry *>(y->l_thing);
        if (ex->e_key != ey->e_key || !same_values(ex->e_value, ey->e_value))
            return false;
    }
    return !x && !y;
}

bool same_arrays(t_atomarray *a, t_atomarray *b)
{
    if (a->ac != b->ac)
        return false;
    for (t_atom_long i = 0; i < a->ac; ++i)
        if (!same_values(a->av[i], b->av[i]))
            return false;
    return true;
}

bool same_values(const t_atom &a, const t_atom &b)
{
    if (a.a_type != b.a_type)
        return false;
    if (a.a_type != ATOMTYPE_OBJ)
        return std::memcmp(&a.a_w, &b.a_w, sizeof a.a_w) == 0;
    t_class *c = object_class(a.a_w.w_obj);
    if (c != object_class(b.a_w.w_obj))
        return false;
    if (c == dictionary_getclass())
        return same_dictionaries(reinterpret_cast<t_dictionary *>(a.a_w.w_obj),
                                 reinterpret_cast<t_dictionary *>(b.a_w.w_obj));
    if (c == atomarray_getclass())
        return same_arrays(reinterpret_cast<t_atomarray *>(a.a_w.w_obj), reinterpret_cast<t_atomarray *>(b.a_w.w_obj));
    return std::strcmp(string_getptr(reinterpret_cast<t_string *>(a.a_w.w_obj)),
                       string_getptr(reinterpret_cast<t_string *>(b.a_w.w_obj))) == 0;
}

/* The same bytes read with one table step per byte end the same way. */
void read_stepwise_alike(const char *text, size_t length, t_kernel_err err, const t_jsonreader &fast,
                         const t_atom &value)
{
    t_jsonreader *reader = jsonreader_new();
    require(reader != nullptr);
    t_atom result;
    result.a_type = ATOMTYPE_LONG;
    result.a_w.w_long = 7;
    require(vyl::json::parse_stepwise(reader, text, static_cast<t_atom_long>(length), &result) == err);
    require(reader->r_state == fast.r_state && reader->r_position == fast.r_position &&
            reader->r_line == fast.r_line && reader->r_column == fast.r_column &&
            reader->r_finalmode == fast.r_finalmode && reader->r_key == fast.r_key);
    require(same_values(result, value));
    if (err == 0)
        json_freeatoms(1, &result);
    object_free(reader);
}

void write_and_read_back(const t_atom &value)
{
    t_jsonwriter *writer = jsonwriter_new();
    require(writer != nullptr);
    jsonwriter_writeatom(writer, &value);
    t_handle text = nullptr;
    require(jsonwriter_getoutput(writer, &text) == 0);
    t_atom again;
    again.a_type = ATOMTYPE_NOTHING;
    char error[JSONREADER_ERRORSTRING_SIZE];
    require(parse(*text, std::strlen(*text), &again, error, sizeof error) == 0);
    require(is_container(again));
    json_freeatoms(1, &again);
    object_free(writer);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    vyl::fuzz::start_kernel();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    /* A copy of exactly the input's size, so reads past it are caught. */
    const std::unique_ptr<char[]> bytes(new char[size ? size : 1]);
    std::memcpy(bytes.get(), data, size);
    t_atom result;
    result.a_type = ATOMTYPE_LONG;
    result.a_w.w_long = 7;
    char error[96];
    t_jsonreader fast;
    const t_kernel_err err = parse(bytes.get(), size, &result, error, sizeof error, &fast);
    read_stepwise_alike(bytes.get(), size, err, fast, result);
    if (err != 0) {
        require(result.a_type == ATOMTYPE_LONG && result.a_w.w_long == 7);
        require(std::strstr(error, "line=") != nullptr || std::strlen(error) == sizeof error - 1);
        return 0;
    }
    require(is_container(result));
    write_and_read_back(result);
    json_freeatoms(1, &result);
    return 0;
}
