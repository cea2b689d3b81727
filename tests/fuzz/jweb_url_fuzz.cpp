// Fuzzes the web view box's addresses: bytes as the path of a page's
// "vylmessage:" or "vyl:" URL (the first byte picks) through the message
// maker into a recording outlet and a stand-in application object, and as
// a "file://" URL through the rewriting a box stores and loads (looking
// in a patcher's folder, the temporary one, as well as the search path).
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_support.h"
#include "jweb_urls.h"
#include "vyl/internal/types.h"
#include "vyl/internal/web_box.h"
#include "vyl/special_folders.h"
#include "vyl/vyl.h"

namespace {

struct Recorder {
    t_object ob;
    long heard;
    long atoms;
};

Recorder *s_recorder = nullptr;
t_outlet *s_outlet = nullptr;

void record(Recorder *x, t_symbol *, long argc, t_atom *)
{
    x->heard++;
    x->atoms += argc;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    vyl::fuzz::start_in_temp_home("vyl-jweb-url-fuzz");
    t_class *c = class_new("jwebfuzzrecorder", nullptr, nullptr, sizeof(Recorder), nullptr, 0);
    class_addmethod(c, as_method(record), "anything", ATOMTYPE_GIMME, 0);
    class_register(gensym("nobox"), c);
    s_recorder = static_cast<Recorder *>(object_alloc(c));
    auto *owner = static_cast<Recorder *>(object_alloc(c));
    s_outlet = static_cast<t_outlet *>(outlet_new(owner, nullptr));
    outlet_add(s_outlet, &s_recorder->ob);
    gensym("vyl")->s_thing = &s_recorder->ob;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    std::string path(reinterpret_cast<const char *>(data + 1), size - 1);
    path = path.substr(0, path.find('\0')); // a URL is text: it never holds a NUL
    s_recorder->heard = s_recorder->atoms = 0;
    jweb_dovylmessage(s_outlet, data[0] & 1 ? "vyl" : "vylmessage", path.c_str());
    vyl::fuzz::require(s_recorder->heard <= 1 && s_recorder->atoms <= 1024);
    const std::string url = "file://" + path;
    const std::string stored = vyl::web::stored_url(url, 0);
    vyl::fuzz::require(stored.compare(0, 7, "file://") == 0);
    vyl::web::loaded_url(stored, 0);
    vyl::web::loaded_url(url, path_tempfolder()); // looked for beside a patcher first
    return 0;
}
