// The test-only "vylurl" downloader (see url_downloader.h).
#include "url_downloader.h"

#include "vyl/class.h"
#include "vyl/internal/types.h"
#include "vyl/object.h"
#include "vyl/symbol.h"

namespace editorsupport {
namespace {

// Answers a download request by copying it into one static UrlRequest and returning at once.
// url_downloader_init must run before an instance is made, since downloader_new finds the class by
// name. Instances hold no state, so a later request overwrites an earlier one whichever object
// gets it.
struct Downloader {
    t_object ob;
};

std::string text_of(t_dictionary *d, const char *key)
{
    t_symbol *value = nullptr;
    // A missing key gives "", so no text lingers from the request before.
    return dictionary_getsym(d, gensym(key), &value) == KERNEL_ERR_NONE && value ? value->s_name : "";
}

void downloader_set_dictionary(Downloader *, t_dictionary *request, void *done, t_symbol *name)
{
    UrlRequest &r = url_downloader_last();
    r.url = text_of(request, "url");
    r.filename_out = text_of(request, "filename_out");
    t_atom_long overwrite = 0;
    dictionary_getlong(request, gensym("overwrite_output_file"), &overwrite);
    r.overwrite = static_cast<long>(overwrite);
    r.done = reinterpret_cast<UrlCompletion>(done);
    r.name = name;
    // The count is not reset here, so it runs on from test to test.
    ++r.count;
}

void *downloader_new()
{
    return object_alloc(class_findbyname(gensym("box"), gensym("vylurl")));
}

} // namespace

void url_downloader_init()
{
    if (class_findbyname(gensym("box"), gensym("vylurl")))
        return;
    t_class *c = class_new("vylurl", as_method(downloader_new), nullptr, sizeof(Downloader), nullptr, 0);
    class_addmethod(c, as_method(downloader_set_dictionary), "set_dictionary", ATOMTYPE_CANT, 0);
    class_register(gensym("box"), c);
}

UrlRequest &url_downloader_last()
{
    static UrlRequest last;
    return last;
}

} // namespace editorsupport
