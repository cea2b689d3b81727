/*
 * The audio engine library: a bundle "VylAudioAPI.framework" among the
 * application's own libraries (the installation's "lib/vyl"), whose shared
 * library sits in "Contents/Linux", started at start-up through its entry
 * "z_sysinit" and released at shutdown.  Without it the system runs
 * without audio objects, and the console says which step failed.
 */
#include <dlfcn.h>

#include <string>

#include "audio_engine.h"
#include "external_image.h"
#include "machoglue.h"
#include "vyl/internal/post.h"

namespace {

void *s_engine = nullptr;

} // namespace

void ad_load(void)
{
    const std::string frameworks = installation_library_folder();
    if (frameworks.empty()) {
        post("unable to get frameworks URL to load audio lib!");
        return;
    }
    std::string executable;
    const std::string bundle = frameworks + "/VylAudioAPI.framework";
    if (vyl::externals::executable_of(bundle, executable) != vyl::externals::Found::executable ||
        !(s_engine = dlopen(executable.c_str(), RTLD_NOW | RTLD_LOCAL))) {
        post("unable to create bundle for audio lib!");
        return;
    }
    auto start = reinterpret_cast<void (*)(long)>(dlsym(s_engine, "z_sysinit"));
    if (!start) {
        post("unable to get init function from audio lib!");
        return;
    }
    start(0);
}

void ad_release(void)
{
    if (s_engine)
        dlclose(s_engine);
    s_engine = nullptr;
}
