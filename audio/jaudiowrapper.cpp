/*
 * The audio device object "jaudiowrapper": one device of one device type,
 * made for an input and an output device name, opened with the stored
 * sample rate and block size (0 keeps the device's own), and started with
 * its callback, which hands every block to the owner's io function and
 * every change of the type's device list to its hardware function.  Every
 * method takes raw arguments and out-pointers; arrays it hands out are
 * memory blocks the caller frees.
 */
#include <cstring>

#include "jaudiowrapper_internal.h"
#include "vyl/avauthchecker.h"
#include "vyl/class.h"
#include "vyl/internal/types.h"
#include "vyl/memory.h"
#include "vyl/post.h"
#include "vyl/symbol.h"

namespace vyl::audio {

// Called by the running device for each block. The acquire load pairs with the release store in
// setiocallback, so a function set while the device plays takes effect at a following block
// without a lock.
void WrapperCallback::audioDeviceIOCallbackWithContext(const float *const *inputs, int inputcount,
                                                       float *const *outputs, int outputcount, int frames,
                                                       const juce::AudioIODeviceCallbackContext &)
{
    WrapperParts &p = *wrapper_.parts;
    // Loaded once into a local, so the pointer tested is the pointer called even when
    // setiocallback stores null in between.
    if (t_jaudiowrapper_iofn io = p.io.load(std::memory_order_acquire)) {
        io(p.owner, inputs, inputcount, outputs, outputcount, frames);
        return;
    }
    // With no io function the outputs still need writing, or the device could play whatever the
    // buffers held. A channel pointer may be null and is skipped.
    for (int c = 0; c < outputcount; ++c)
        if (outputs[c])
            std::memset(outputs[c], 0, size_t(frames) * sizeof(float));
}

void WrapperCallback::audioDeviceListChanged()
{
    WrapperParts &p = *wrapper_.parts;
    if (t_jaudiowrapper_hardwarefn hardware = p.hardware.load(std::memory_order_acquire))
        hardware(p.owner);
}

// Leaves the names, rate, block size and callback in place, so make_device can build a new device
// from the same parts. A second call finds no device and does nothing.
void wrapper_drop_device(WrapperParts &p)
{
    if (!p.device)
        return;
    // Stopping comes first: it ends the callbacks before the device is closed and deleted.
    p.device->stop();
    p.device->close();
    p.device.reset();
}

namespace {

t_class *s_class = nullptr;

// A null symbol becomes the empty string, so make_device can pass on a direction that has no
// device name.
juce::String name_of(t_symbol *s)
{
    return s ? juce::String::fromUTF8(s->s_name) : juce::String();
}

/* A toolkit list as a memory block the caller frees (null when empty). */
template <typename T, typename List, typename Convert>
T *block_of(const List &list, t_atom_long *count, Convert convert)
{
    *count = list.size();
    // An empty list allocates nothing: the caller gets null with a count of 0.
    if (list.isEmpty())
        return nullptr;
    T *out = reinterpret_cast<T *>(sysmem_newptr(t_ptr_size(sizeof(T)) * t_ptr_size(list.size())));
    if (!out) {
        *count = 0;
        // The count was already set to the list's size, so it goes back to 0 to keep a null block
        // from being read as a filled one.
        return nullptr;
    }
    for (int i = 0; i < list.size(); ++i)
        out[i] = convert(list[i]);
    return out;
}

t_symbol *symbol_of(const juce::String &s)
{
    return gensym(s.toRawUTF8());
}

// Only creates the device; open_device opens it later. The toolkit takes the output name first,
// the reverse of createdevice's order. The result may be null, which is why the other methods test
// p.device.
void make_device(WrapperParts &p)
{
    if (p.type)
        p.device.reset(p.type->createDevice(name_of(p.outputname), name_of(p.inputname)));
    // A new device may post its own failure to open once.
    p.toldfailure = false;
}

/* Input channels need the user's permission to capture audio: asked for
   when it never was, else a warning when refused; the device opens either
   way. */
void check_capture_permission(AudioWrapper *x)
{
    if (avauthchecker_hasaudioauthorization())
        return;
    if (!avauthchecker_hasrequestedaudioauthorization())
        avauthchecker_requestaudioauthorization(&x->ob);
    else
        avauthchecker_warnaudiocapturedenied();
}

// Does nothing without a device or when it is already open, so start can call it each time. Every
// channel the device names is requested, in both directions.
void open_device(AudioWrapper *x)
{
    WrapperParts &p = *x->parts;
    if (!p.device || p.device->isOpen())
        return;
    const int inputs = p.device->getInputChannelNames().size();
    const int outputs = p.device->getOutputChannelNames().size();
    if (inputs > 0)
        check_capture_permission(x);
    juce::BigInteger in, out;
    // Sets bits 0 to inputs - 1: two inputs give binary 11, and none leaves the mask empty, which
    // asks for no input.
    in.setRange(0, inputs, true);
    out.setRange(0, outputs, true);
    const juce::String failure = p.device->open(in, out, p.rate, int(p.blocksize));
    // The toolkit returns an empty string on success. The flag keeps repeated starts of a failing
    // device from posting the same error again.
    if (failure.isNotEmpty() && !p.toldfailure) {
        p.toldfailure = true;
        object_error(p.owner, "jaudiowrapper: could not open %s: %s", p.device->getName().toRawUTF8(),
                     failure.toRawUTF8());
    }
}

// Applies a changed rate or block size, which the device takes only when opened. A closed device
// is left closed and gets the new values at its next open.
void reopen(AudioWrapper *x)
{
    WrapperParts &p = *x->parts;
    p.toldfailure = false;
    if (!p.device || !p.device->isOpen())
        return;
    // Read before the stop, which would make the answer false.
    const bool playing = p.device->isPlaying();
    p.device->stop();
    p.device->close();
    open_device(x);
    // If the new settings fail to open, the device stays closed; a later start tries again.
    if (playing && p.device->isOpen())
        p.device->start(p.callback.get());
}

// Builds a wrapper on the type's default devices without opening them; start does that. An unknown
// type is refused before anything is allocated. The type is borrowed, since the process-wide list
// holds it.
void *wrapper_new(t_object *owner, t_symbol *typename_)
{
    juce::AudioIODeviceType *type = device_type_named(typename_);
    if (!type) {
        object_error(nullptr, "unknown audio device type %s", typename_ ? typename_->s_name : "");
        return nullptr;
    }
    auto *x = static_cast<AudioWrapper *>(object_alloc(s_class));
    if (!x)
        return nullptr;
    x->parts = new WrapperParts();
    WrapperParts &p = *x->parts;
    p.owner = owner;
    p.type = type;
    // The toolkit needs a scan before it can give names or create a device.
    type->scanForDevices();
    const juce::StringArray ins = type->getDeviceNames(true), outs = type->getDeviceNames(false);
    // The default index is used only on a list with entries; with none, the name stays null and
    // reaches the toolkit as an empty string.
    if (!ins.isEmpty())
        p.inputname = symbol_of(ins[type->getDefaultDeviceIndex(true)]);
    if (!outs.isEmpty())
        p.outputname = symbol_of(outs[type->getDefaultDeviceIndex(false)]);
    make_device(p);
    p.callback = std::make_unique<WrapperCallback>(*x);
    type->addListener(p.callback.get());
    // Listed last, so the quit task finds only wrappers whose parts are complete.
    wrapper_listed(x);
    return x;
}

/* The device goes before its callback, so that no block reaches a freed
   wrapper. */
void wrapper_free(AudioWrapper *x)
{
    if (!x->parts)
        return;
    WrapperParts &p = *x->parts;
    // Taken off the list first, so the quit task cannot reach a wrapper that is being taken apart.
    wrapper_unlisted(x);
    wrapper_drop_device(p);
    // The type holds a plain pointer to the listener, so it must be removed before the callback is
    // deleted.
    if (p.type)
        p.type->removeListener(p.callback.get());
    p.callback.reset();
    delete x->parts;
    x->parts = nullptr;
}

void getsamplerates(AudioWrapper *x, double **rates, t_atom_long *count)
{
    WrapperParts &p = *x->parts;
    *rates = nullptr;
    *count = 0;
    if (p.device)
        *rates = block_of<double>(p.device->getAvailableSampleRates(), count, [](double r) { return r; });
}

void getvectorsizes(AudioWrapper *x, t_atom_long **sizes, t_atom_long *count)
{
    WrapperParts &p = *x->parts;
    *sizes = nullptr;
    *count = 0;
    if (p.device)
        *sizes = block_of<t_atom_long>(p.device->getAvailableBufferSizes(), count, [](int s) { return t_atom_long(s); });
}

/* The type's names after a new scan, "None" first: a fresh block each
   call, never null while memory lasts. */
void getdevicenames(AudioWrapper *x, t_atom_long output, t_symbol ***names, t_atom_long *count)
{
    WrapperParts &p = *x->parts;
    juce::StringArray found;
    if (p.type) {
        p.type->scanForDevices();
        // An output argument of 0 asks for the inputs, any other value for the outputs.
        found = p.type->getDeviceNames(output == 0);
    }
    // This moves each device up by one: the toolkit's index 0 becomes entry 1. The index methods
    // add 1 to match, so their 0 means "None".
    found.insert(0, "None");
    *names = block_of<t_symbol *>(found, count, symbol_of);
}

void channelcount(AudioWrapper *x, bool inputs, t_atom_long *count)
{
    WrapperParts &p = *x->parts;
    *count = p.device ? (inputs ? p.device->getInputChannelNames() : p.device->getOutputChannelNames()).size() : 0;
}

void getnuminputchannels(AudioWrapper *x, t_atom_long *count)
{
    channelcount(x, true, count);
}

void getnumoutputchannels(AudioWrapper *x, t_atom_long *count)
{
    channelcount(x, false, count);
}

void channelnames(AudioWrapper *x, bool inputs, t_symbol ***names, t_atom_long *count)
{
    WrapperParts &p = *x->parts;
    *names = nullptr;
    *count = 0;
    if (p.device)
        *names = block_of<t_symbol *>(inputs ? p.device->getInputChannelNames() : p.device->getOutputChannelNames(),
                                      count, symbol_of);
}

void getinputchannelnames(AudioWrapper *x, t_symbol ***names, t_atom_long *count)
{
    channelnames(x, true, names, count);
}

void getoutputchannelnames(AudioWrapper *x, t_symbol ***names, t_atom_long *count)
{
    channelnames(x, false, names, count);
}

// Gives a position in the getdevicenames list: a toolkit default of 2 becomes 3. No type or no
// devices gives 0, "None". It relies on the last scan and makes no new one.
void getdefaultdeviceindex(AudioWrapper *x, t_atom_long output, t_atom_long *index)
{
    WrapperParts &p = *x->parts;
    const bool inputs = output == 0;
    *index = p.type && !p.type->getDeviceNames(inputs).isEmpty() ? p.type->getDefaultDeviceIndex(inputs) + 1 : 0;
}

t_atom_long current_index(const WrapperParts &p, bool inputs)
{
    t_symbol *name = inputs ? p.inputname : p.outputname;
    if (!p.device || !p.type || !name)
        return 0;
    // A name no longer in the list gives -1 from indexOf, hence 0, "None"; the second device gives
    // 1 + 1 = 2.
    return p.type->getDeviceNames(inputs).indexOf(name_of(name)) + 1;
}

void getcurrentinputdeviceindex(AudioWrapper *x, t_atom_long *index)
{
    *index = current_index(*x->parts, true);
}

void getcurrentoutputdeviceindex(AudioWrapper *x, t_atom_long *index)
{
    *index = current_index(*x->parts, false);
}

// Hands the size back twice, through the pointer and as the return value cast to a pointer, so
// size may be null. Without a device the answer is 512.
void *getdefaultvectorsize(AudioWrapper *x, t_atom_long *size)
{
    WrapperParts &p = *x->parts;
    const t_atom_long s = p.device ? p.device->getDefaultBufferSize() : 512;
    if (size)
        *size = s;
    return reinterpret_cast<void *>(s);
}

// Prefers 44100 when the device lists it, or when there is nothing to choose from. Rates of 48000
// and 96000 give 48000, the first; 44100 and 48000 give 44100.
void getdefaultsamplerate(AudioWrapper *x, double *rate)
{
    WrapperParts &p = *x->parts;
    *rate = 44100;
    if (!p.device)
        return;
    const juce::Array<double> rates = p.device->getAvailableSampleRates();
    if (!rates.isEmpty() && !rates.contains(44100.0))
        *rate = rates.getFirst();
}

// Ignores zero and negative rates. An unchanged rate returns early, so playing audio is not
// interrupted by a needless reopen. The value outlives the device and also applies to the next one
// createdevice makes.
void setsamplerate(AudioWrapper *x, t_atom_long rate)
{
    WrapperParts &p = *x->parts;
    if (rate <= 0 || double(rate) == p.rate)
        return;
    p.rate = double(rate);
    reopen(x);
}

void setvectorsize(AudioWrapper *x, t_atom_long size)
{
    WrapperParts &p = *x->parts;
    if (size <= 0 || size == p.blocksize)
        return;
    p.blocksize = size;
    reopen(x);
}

// The old device is closed before the new one is created, so the two never hold the hardware
// together. The new one is not opened, even if the old was playing: the caller must call start.
// The io and hardware functions carry over.
void createdevice(AudioWrapper *x, t_symbol *input, t_symbol *output)
{
    WrapperParts &p = *x->parts;
    wrapper_drop_device(p);
    p.inputname = input;
    p.outputname = output;
    make_device(p);
}

// Null brings back silence. The store does not wait for a block in progress, so the old function
// may still be running when this returns.
void setiocallback(AudioWrapper *x, t_jaudiowrapper_iofn fn)
{
    x->parts->io.store(fn, std::memory_order_release);
}

void sethardwarecallback(AudioWrapper *x, t_jaudiowrapper_hardwarefn fn)
{
    x->parts->hardware.store(fn, std::memory_order_release);
}

void start(AudioWrapper *x)
{
    WrapperParts &p = *x->parts;
    open_device(x);
    // Tested again because open_device may have failed, and a closed device must not be started.
    if (p.device && p.device->isOpen())
        p.device->start(p.callback.get());
}

// The device stays open, so the next start skips opening and the permission check.
void stop(AudioWrapper *x)
{
    WrapperParts &p = *x->parts;
    if (p.device && p.device->isOpen())
        p.device->stop();
}

// A grant needs no action, since open_device opens the device without waiting for the answer.
void audiocaptureauth(AudioWrapper *, t_atom_long granted)
{
    if (!granted)
        avauthchecker_warnaudiocapturedenied();
}

} // namespace

// Must run before a wrapper is made, as wrapper_new allocates from s_class. The methods are
// registered as untyped, so arguments are not checked against the signatures: changing a parameter
// list here means changing its callers too.
void wrapper_class_setup()
{
    s_class = class_new("jaudiowrapper", as_method(wrapper_new), as_method(wrapper_free), sizeof(AudioWrapper),
                        nullptr, ATOMTYPE_CANT, 0);
    const struct {
        const char *name;
        method fn;
    } methods[] = {
        {"getsamplerates", as_method(getsamplerates)},
        {"getvectorsizes", as_method(getvectorsizes)},
        {"getdevicenames", as_method(getdevicenames)},
        {"getnuminputchannels", as_method(getnuminputchannels)},
        {"getnumoutputchannels", as_method(getnumoutputchannels)},
        {"getinputchannelnames", as_method(getinputchannelnames)},
        {"getoutputchannelnames", as_method(getoutputchannelnames)},
        {"getdefaultdeviceindex", as_method(getdefaultdeviceindex)},
        {"getcurrentinputdeviceindex", as_method(getcurrentinputdeviceindex)},
        {"getcurrentoutputdeviceindex", as_method(getcurrentoutputdeviceindex)},
        {"getdefaultvectorsize", as_method(getdefaultvectorsize)},
        {"getdefaultsamplerate", as_method(getdefaultsamplerate)},
        {"setsamplerate", as_method(setsamplerate)},
        {"setvectorsize", as_method(setvectorsize)},
        {"createdevice", as_method(createdevice)},
        {"setiocallback", as_method(setiocallback)},
        {"sethardwarecallback", as_method(sethardwarecallback)},
        {"start", as_method(start)},
        {"stop", as_method(stop)},
        {"audiocaptureauth", as_method(audiocaptureauth)},
    };
    for (const auto &m : methods)
        class_addmethod(s_class, m.fn, m.name, ATOMTYPE_CANT, 0);
    class_register(gensym("nobox"), s_class);
}

} // namespace vyl::audio
