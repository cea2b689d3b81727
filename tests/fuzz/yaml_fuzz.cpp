// Fuzzes the YAML reader with arbitrary bytes.  Besides the memory
// checkers, a failure must leave no dictionary and say why, and a success
// must write out as YAML that reads back into a dictionary written the
// same way again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "fuzz_support.h"
#include "vyl/vyl.h"
#include "vyl/internal/yaml.h"

using vyl::fuzz::require;

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    vyl::fuzz::start_kernel();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::string text(reinterpret_cast<const char *>(data), size);
    char error[512] = "";
    t_dictionary *d = nullptr;
    if (yaml_dictionary_fromtext(text.c_str(), &d, error, sizeof error) != 0) {
        require(d == nullptr && error[0] != '\0');
        return 0;
    }
    char *written = nullptr;
    if (yaml_dictionary_totext(d, &written) == 0) {
        t_dictionary *back = nullptr;
        require(yaml_dictionary_fromtext(written, &back, nullptr, 0) == 0);
        char *again = nullptr;
        require(yaml_dictionary_totext(back, &again) == 0 && std::strcmp(again, written) == 0);
        sysmem_freeptr(again);
        object_free(back);
    }
    sysmem_freeptr(written);
    object_free(d);
    return 0;
}
