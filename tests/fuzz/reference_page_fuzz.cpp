// Fuzzes reference pages: the bytes as a page through the builder of class
// information.  A page either builds a dictionary or none, with an error
// said for none; what it builds keeps its keys' kinds (symbols and strings
// where the readers expect them).
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_support.h"
#include "vyl/dictionary.h"
#include "vyl/internal/refpage_hooks.h"
#include "vyl/internal/symbol.h"

using vyl::fuzz::require;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const bool started = (vyl::fuzz::start_kernel(), true);
    (void)started;
    std::string error;
    t_dictionary *info =
        vyl::learning::refpage_build(reinterpret_cast<const char *>(data), size, gensym("print"), &error);
    require(info || !error.empty());
    if (info) {
        t_symbol *shown = nullptr;
        require(dictionary_getsym(info, gensym("wuzobject"), &shown) == KERNEL_ERR_NONE && shown);
        const char *xml = nullptr;
        if (dictionary_hasentry(info, gensym("description_xml"))) {
            require(dictionary_getstring(info, gensym("description_xml"), &xml) == KERNEL_ERR_NONE && xml);
            require(std::string(xml).rfind("<description>", 0) == 0);
        }
        object_free(info);
    }
    return 0;
}
