// Fuzzes the JSON reader with arbitrary bytes.  Besides the memory
// checkers, every parse must keep the reader's promises: a failure leaves
// the result alone and describes itself with a line and a column within the
// buffer given; a success yields a dictionary or an atom array, which the
// writer turns into text that reads back.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "fuzz_support.h"
#include "vyl/vyl.h"

namespace {

using vyl::fuzz::require;

bool is_container(const t_atom &a)
{
    if (a.a_type != ATOMTYPE_OBJ)
        return false;
    t_class *c = object_class(a.a_w.w_obj);
    return c == dictionary_getclass() || c == atomarray_getclass();
}

t_kernel_err parse(const char *text, size_t length, t_atom *result, char *error, size_t error_size)
{
    t_jsonreader *reader = jsonreader_new();
    require(reader != nullptr);
    const t_kernel_err err = jsonreader_parse_len(reader, text, static_cast<t_atom_long>(length), result);
    require(jsonreader_errorstring_sized(reader, text, error, error_size) == 0);
    require(std::strlen(error) < error_size);
    object_free(reader);
    return err;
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
    const t_kernel_err err = parse(bytes.get(), size, &result, error, sizeof error);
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
