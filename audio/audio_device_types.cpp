/*
 * The device types every audio device object shares: one toolkit device
 * manager, made when the classes are set up, creates the platform's types
 * (ALSA and JACK here), whose names "jaw_typelist" lists.  A quit task
 * deletes them, after closing the devices of the objects still alive (a
 * device may call back into its type).
 */
#include <algorithm>
#include <cstring>

#include "jaudiowrapper_internal.h"
#include "vyl/class.h"
#include "vyl/internal/jaudiowrapper.h"
#include "vyl/internal/types.h"
#include "vyl/quittask.h"
#include "vyl/symbol.h"

namespace vyl::audio {

namespace {

struct DeviceTypes {
    std::unique_ptr<juce::AudioDeviceManager> manager;
    juce::OwnedArray<juce::AudioIODeviceType> owned;
    std::vector<juce::AudioIODeviceType *> types;
    std::vector<t_symbol *> names;
    std::vector<AudioWrapper *> live;
};

DeviceTypes &shared()
{
    static DeviceTypes d;
    return d;
}

void shut_down(void *)
{
    DeviceTypes &d = shared();
    for (AudioWrapper *x : d.live) {
        wrapper_drop_device(*x->parts);
        if (x->parts->type && x->parts->callback)
            x->parts->type->removeListener(x->parts->callback.get());
        x->parts->type = nullptr;
    }
    d.types.clear();
    d.names.clear();
    d.owned.clear();
    d.manager.reset();
}

void make_types()
{
    // The toolkit's message thread is the one that first asks for it: a
    // JACK device asks from the server's thread when its connections
    // change, and would then change its channels and call the type's
    // listeners there, beside the main thread's.  Asked here first, the
    // main thread is the message thread, and those changes queue to it.
    juce::MessageManager::getInstance();
    DeviceTypes &d = shared();
    d.manager = std::make_unique<juce::AudioDeviceManager>();
    d.manager->createAudioDeviceTypes(d.owned);
    for (juce::AudioIODeviceType *type : d.owned) {
        d.types.push_back(type);
        d.names.push_back(gensym(type->getTypeName().toRawUTF8()));
    }
    quittask_install(as_method(shut_down), nullptr);
}

t_class *s_typelist = nullptr;

void *typelist_new()
{
    return object_alloc(s_typelist);
}

void gettypes(t_object *, t_symbol ***names, t_atom_long *count)
{
    DeviceTypes &d = shared();
    if (names)
        *names = d.names.empty() ? nullptr : d.names.data();
    if (count)
        *count = t_atom_long(d.names.size());
}

} // namespace

const std::vector<juce::AudioIODeviceType *> &device_types()
{
    return shared().types;
}

juce::AudioIODeviceType *device_type_named(t_symbol *name)
{
    DeviceTypes &d = shared();
    if (d.types.empty())
        return nullptr;
    if (!name || !*name->s_name)
        return d.types.front();
    auto it = std::find(d.names.begin(), d.names.end(), name);
    return it == d.names.end() ? nullptr : d.types[size_t(it - d.names.begin())];
}

void wrapper_listed(AudioWrapper *x)
{
    shared().live.push_back(x);
}

void wrapper_unlisted(AudioWrapper *x)
{
    auto &live = shared().live;
    live.erase(std::remove(live.begin(), live.end(), x), live.end());
}

void device_types_setup()
{
    make_types();
    s_typelist = class_new("jaw_typelist", as_method(typelist_new), nullptr, sizeof(t_object), nullptr,
                           0);
    class_addmethod(s_typelist, as_method(gettypes), "gettypes", ATOMTYPE_CANT, 0);
    class_register(gensym("nobox"), s_typelist);
}

} // namespace vyl::audio

extern "C" void jaudiowrapper_initclass(void)
{
    static bool done = false;
    if (done)
        return;
    done = true;
    vyl::audio::device_types_setup();
    vyl::audio::wrapper_class_setup();
}
