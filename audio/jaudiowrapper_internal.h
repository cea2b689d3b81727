/*
 * What the audio device object's files share: the process-wide device
 * types, and the object's parts, which live outside its kernel record so
 * that they can hold the toolkit's devices.
 */
#ifndef VYL_AUDIO_JAUDIOWRAPPER_INTERNAL_H
#define VYL_AUDIO_JAUDIOWRAPPER_INTERNAL_H

#include <atomic>
#include <memory>
#include <vector>

#include <juce_audio_devices/juce_audio_devices.h>

#include "vyl/jaudiowrapper.h"
#include "vyl/object.h"

namespace vyl::audio {

struct AudioWrapper;

/* The device's callback and the device type's listener: blocks go to the
   owner's io function, device list changes to its hardware function. */
class WrapperCallback : public juce::AudioIODeviceCallback, public juce::AudioIODeviceType::Listener {
public:
    explicit WrapperCallback(AudioWrapper &wrapper) : wrapper_(wrapper) {}
    void audioDeviceIOCallbackWithContext(const float *const *inputs, int inputcount, float *const *outputs,
                                          int outputcount, int frames,
                                          const juce::AudioIODeviceCallbackContext &context) override;
    void audioDeviceAboutToStart(juce::AudioIODevice *) override {}
    void audioDeviceStopped() override {}
    void audioDeviceListChanged() override;

private:
    AudioWrapper &wrapper_;
};

struct WrapperParts {
    t_object *owner = nullptr;
    juce::AudioIODeviceType *type = nullptr;
    std::unique_ptr<juce::AudioIODevice> device;
    std::atomic<t_jaudiowrapper_iofn> io{nullptr};
    std::atomic<t_jaudiowrapper_hardwarefn> hardware{nullptr};
    std::unique_ptr<WrapperCallback> callback;
    double rate = 0;
    int64_t blocksize = 0;
    t_symbol *inputname = nullptr;
    t_symbol *outputname = nullptr;
    /* The device's failure to open was posted (once a device, rate and size). */
    bool toldfailure = false;
};

struct AudioWrapper {
    t_object ob;
    WrapperParts *parts;
};

/* The device types (set up once; none after the quit task ran). */
const std::vector<juce::AudioIODeviceType *> &device_types();
/* The type of that name, the empty symbol the first; null when none. */
juce::AudioIODeviceType *device_type_named(t_symbol *name);

/* Live wrappers, whose devices the quit task closes before their types go. */
void wrapper_listed(AudioWrapper *x);
void wrapper_unlisted(AudioWrapper *x);

/* Stops, closes and deletes the wrapper's device, if any. */
void wrapper_drop_device(WrapperParts &p);

/* Registers "jaw_typelist" (with the device types) and the wrapper class. */
void device_types_setup();
void wrapper_class_setup();

} // namespace vyl::audio

#endif
