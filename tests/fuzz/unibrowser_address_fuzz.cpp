// Fuzzes the browser windows' addresses: arbitrary bytes as an address
// handed to a file browser window (short ones go below the kind's base,
// long ones are refused whole), and as a package name the package manager
// encodes into its store address.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_support.h"
#include "vyl/internal/unibrowser.h"
#include "vyl/internal/web_box.h"
#include "vyl/jpatcher.h"
#include "vyl/object.h"
#include "vyl/symbol.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    vyl::fuzz::start_in_temp_home("vyl-unibrowser-address-fuzz");
    jpatcher_api_init();
    cweb_initclass();
    unibrowser_initclass();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    const std::string text(reinterpret_cast<const char *>(data + 1), size - 1);
    const std::string address = text.substr(0, text.find('\0'));
    if (data[0] & 1) {
        vyl_showpackagebrowser(gensym(address.c_str()));
        if (t_object *b = unibrowser_find(gensym("pman")))
            object_free(b);
        return 0;
    }
    t_object *b = unibrowser_open(nullptr, gensym("file"), 1);
    if (!b)
        return 0;
    unibrowser_goto_url(b, address.c_str());
    unibrowser_goto_url(b, address.c_str()); // now showing: the rest in page, when bound
    if (std::string(jweb_address(unibrowser_webbox(b))).size() >= UNIBROWSER_ADDRESS_SIZE)
        __builtin_trap();
    object_free(b);
    return 0;
}
