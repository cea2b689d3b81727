/*
 * The hosting tests' VST3 plug-in, written on the bare interfaces the
 * toolkit carries: one class that is component, processor and controller
 * at once.  A stereo gain with one parameter, "gain" 0..1 (its state is
 * that one value), and a MIDI echo: notes and program changes come back as
 * they came; controllers of the first channel come in as hidden parameters
 * (the host hands them over only through the controller's MIDI mapping)
 * and go back as controller events; and the transport is reported when it
 * changes, the tempo as controller 20 and playing as controller 21.
 */
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "pluginterfaces/base/ibstream.h"
#include "pluginterfaces/base/ipluginbase.h"
#include "pluginterfaces/vst/ivstaudioprocessor.h"
#include "pluginterfaces/vst/ivstcomponent.h"
#include "pluginterfaces/vst/ivsteditcontroller.h"
#include "pluginterfaces/vst/ivstevents.h"
#include "pluginterfaces/vst/ivstmidicontrollers.h"
#include "pluginterfaces/vst/ivstparameterchanges.h"
#include "pluginterfaces/vst/ivstprocesscontext.h"
#include "pluginterfaces/vst/vstspeaker.h"

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace {

// The factory hands this id out in getClassInfo and compares against it in createInstance, so the
// two must go on using the same constant.
const TUID k_class_id = INLINE_UID(0x56796c54, 0x65737447, 0x61696e33, 0x00000001);

// Parameter ids and parameter indices are the same numbers: 0 is the gain and 1 to 128 stand for
// controllers 0 to 127. getParameterInfo, getMidiControllerAssignment and take_parameters all rely
// on this layout.
enum : ParamID { k_gain = 0, k_first_controller = 1 };
constexpr int32 k_controllers = 128;
constexpr int16 k_tempo_controller = 20, k_playing_controller = 21;

// Widens byte by byte, which is enough for the ASCII names used here. At most 127 characters are
// copied, so the terminator still fits in the 128 places of a String128.
void copy_name(String128 to, const char *from)
{
    size_t i = 0;
    for (; from[i] && i < 127; ++i)
        to[i] = TChar(from[i]);
    to[i] = 0;
}

// Interface and class ids are 16 raw bytes that may contain zeros, so they are compared as memory
// and not as strings.
bool same_iid(const TUID a, const TUID b)
{
    return std::memcmp(a, b, sizeof(TUID)) == 0;
}

// Builds the event that carries a controller change to the host; the braces zero the fields not
// set below, such as the bus index.
Event controller_event(int32 offset, uint8 number, int8 channel, int value)
{
    Event e{};
    e.type = Event::kLegacyMIDICCOutEvent;
    e.sampleOffset = offset;
    e.midiCCOut.controlNumber = number;
    e.midiCCOut.channel = channel;
    // The clamp comes before the narrowing, since an int8 cannot hold 128 or more. A tempo of 140
    // therefore goes out as 127.
    e.midiCCOut.value = int8(std::clamp(value, 0, 127));
    return e;
}

/* The last value a queue of parameter changes reaches, with its offset. */
bool last_point(IParamValueQueue *queue, int32 &offset, ParamValue &value)
{
    const int32 points = queue->getPointCount();
    // The count is tested first, so an empty queue never asks for point -1; the caller then skips
    // that parameter.
    return points > 0 && queue->getPoint(points - 1, offset, value) == kResultOk;
}

// One object answers for all four interfaces, so the controller side and the processing side share
// gain_ directly and need no messages between them. Its lifetime is the reference count alone,
// whichever interface the references were taken through.
class Gain : public IComponent, public IAudioProcessor, public IEditController, public IMidiMapping {
public:
    tresult PLUGIN_API queryInterface(const TUID iid, void **obj) override
    {
        // Each base has its own place in the object, so the casts adjust the pointer and must name
        // the interface asked for. FUnknown and IPluginBase are reachable through more than one
        // base; going through IComponent picks one and gives the same address on each query. A
        // further interface needs its own branch here.
        void *found = nullptr;
        if (same_iid(iid, FUnknown::iid) || same_iid(iid, IPluginBase::iid) || same_iid(iid, IComponent::iid))
            found = static_cast<IComponent *>(this);
        else if (same_iid(iid, IAudioProcessor::iid))
            found = static_cast<IAudioProcessor *>(this);
        else if (same_iid(iid, IEditController::iid))
            found = static_cast<IEditController *>(this);
        else if (same_iid(iid, IMidiMapping::iid))
            found = static_cast<IMidiMapping *>(this);
        *obj = found;
        // A failed query has already stored null in obj and takes no reference.
        if (!found)
            return kNoInterface;
        addRef();
        return kResultOk;
    }
    uint32 PLUGIN_API addRef() override { return ++refs_; }
    uint32 PLUGIN_API release() override
    {
        // The new count is kept in a local because refs_ is gone once the object has deleted
        // itself.
        const uint32 left = --refs_;
        if (left == 0)
            delete this;
        return left;
    }

    tresult PLUGIN_API initialize(FUnknown *) override { return kResultOk; }
    tresult PLUGIN_API terminate() override { return kResultOk; }

    // The component: two stereo buses and one event bus each way.
    tresult PLUGIN_API getControllerClassId(TUID) override { return kNotImplemented; }
    tresult PLUGIN_API setIoMode(IoMode) override { return kResultOk; }
    int32 PLUGIN_API getBusCount(MediaType, BusDirection) override { return 1; }
    tresult PLUGIN_API getBusInfo(MediaType type, BusDirection dir, int32 index, BusInfo &bus) override
    {
        if (index != 0)
            return kInvalidArgument;
        bus.mediaType = type;
        bus.direction = dir;
        // Anything that is not audio is described as an event bus, where the count means the 16
        // MIDI channels.
        bus.channelCount = type == kAudio ? 2 : 16;
        copy_name(bus.name, type == kAudio ? "Stereo" : "MIDI");
        bus.busType = kMain;
        bus.flags = BusInfo::kDefaultActive;
        return kResultOk;
    }
    tresult PLUGIN_API getRoutingInfo(RoutingInfo &, RoutingInfo &) override { return kNotImplemented; }
    tresult PLUGIN_API activateBus(MediaType, BusDirection, int32 index, TBool) override
    {
        return index == 0 ? kResultOk : kInvalidArgument;
    }
    tresult PLUGIN_API setActive(TBool) override { return kResultOk; }
    // Reads one raw float. The gain is replaced only after the whole value has arrived and passed
    // the range test, so a null stream, a short read or a bad value leaves it as it was.
    tresult PLUGIN_API setState(IBStream *state) override
    {
        float value = 0;
        int32 read = 0;
        // The range test is written as a negation so that a NaN, for which both comparisons are
        // false, is refused too.
        if (!state || state->read(&value, sizeof value, &read) != kResultOk || read != sizeof value ||
            !(value >= 0.0f && value <= 1.0f))
            return kResultFalse;
        gain_ = value;
        return kResultOk;
    }
    tresult PLUGIN_API getState(IBStream *state) override
    {
        // The stream needs the address of a plain float, so the atomic is copied out first.
        float value = gain_;
        int32 written = 0;
        return state && state->write(&value, sizeof value, &written) == kResultOk && written == sizeof value
                   ? kResultOk
                   : kResultFalse;
    }

    // The processor: stereo in and out, single precision only.
    tresult PLUGIN_API setBusArrangements(SpeakerArrangement *inputs, int32 ins, SpeakerArrangement *outputs,
                                          int32 outs) override
    {
        // The counts are tested before the arrays are read, so an empty list of buses is turned
        // down without touching its pointer.
        const bool stereo = ins == 1 && outs == 1 && inputs[0] == SpeakerArr::kStereo &&
                            outputs[0] == SpeakerArr::kStereo;
        return stereo ? kResultTrue : kResultFalse;
    }
    tresult PLUGIN_API getBusArrangement(BusDirection, int32 index, SpeakerArrangement &arrangement) override
    {
        if (index != 0)
            return kInvalidArgument;
        arrangement = SpeakerArr::kStereo;
        return kResultOk;
    }
    tresult PLUGIN_API canProcessSampleSize(int32 size) override
    {
        return size == kSample32 ? kResultTrue : kResultFalse;
    }
    uint32 PLUGIN_API getLatencySamples() override { return 0; }
    tresult PLUGIN_API setupProcessing(ProcessSetup &) override { return kResultOk; }
    tresult PLUGIN_API setProcessing(TBool) override { return kResultOk; }
    uint32 PLUGIN_API getTailSamples() override { return 0; }
    tresult PLUGIN_API process(ProcessData &data) override
    {
        // The parameters come first so that scale already uses a gain arriving with this block. It
        // applies from the first sample on, whatever offset the change carried. The three event
        // steps add to the same output list in this order: controllers, echoed events, transport.
        take_parameters(data);
        echo_events(data);
        report_transport(data);
        scale(data);
        return kResultOk;
    }

    // The controller: "gain" and the hidden controller parameters.
    tresult PLUGIN_API setComponentState(IBStream *state) override { return setState(state); }
    int32 PLUGIN_API getParameterCount() override { return 1 + k_controllers; }
    tresult PLUGIN_API getParameterInfo(int32 index, ParameterInfo &info) override
    {
        // Index 128 is still valid, since the gain stands in front of the 128 controllers.
        if (index < 0 || index > k_controllers)
            return kInvalidArgument;
        info = ParameterInfo{};
        info.id = ParamID(index);
        if (index == 0) {
            copy_name(info.title, "gain");
            info.defaultNormalizedValue = 1.0;
            info.flags = ParameterInfo::kCanAutomate;
        } else {
            char name[16];
            // The index is one ahead of the controller number: index 21 is titled "cc 20".
            std::snprintf(name, sizeof name, "cc %d", int(index - 1));
            copy_name(info.title, name);
            info.flags = ParameterInfo::kIsHidden;
        }
        // Both titles are String128, and the reset above zeroed what lies after the name, so the
        // whole array can be copied.
        std::memcpy(info.shortTitle, info.title, sizeof info.shortTitle);
        return kResultOk;
    }
    tresult PLUGIN_API getParamStringByValue(ParamID, ParamValue value, String128 text) override
    {
        char digits[32];
        // Three decimals for any parameter, so 0.5 reads "0.500".
        std::snprintf(digits, sizeof digits, "%.3f", value);
        copy_name(text, digits);
        return kResultOk;
    }
    tresult PLUGIN_API getParamValueByString(ParamID, TChar *, ParamValue &) override { return kResultFalse; }
    ParamValue PLUGIN_API normalizedParamToPlain(ParamID, ParamValue value) override { return value; }
    ParamValue PLUGIN_API plainParamToNormalized(ParamID, ParamValue value) override { return value; }
    // The hidden controller parameters keep no value and read as 0; they matter only as changes
    // passing through process.
    ParamValue PLUGIN_API getParamNormalized(ParamID id) override { return id == k_gain ? gain_.load() : 0.0; }
    tresult PLUGIN_API setParamNormalized(ParamID id, ParamValue value) override
    {
        // A value for a hidden parameter is accepted and dropped here. An echo comes only from the
        // changes handed to process.
        if (id == k_gain)
            gain_ = float(std::clamp(value, 0.0, 1.0));
        return kResultOk;
    }
    tresult PLUGIN_API setComponentHandler(IComponentHandler *) override { return kResultOk; }
    IPlugView *PLUGIN_API createView(FIDString) override { return nullptr; }

    tresult PLUGIN_API getMidiControllerAssignment(int32 bus, int16 channel, CtrlNumber number, ParamID &id) override
    {
        // Only the 128 plain controllers are mapped. The SDK numbers channel pressure and pitch
        // bend from 128 up, so these get no parameter.
        if (bus != 0 || channel != 0 || number < 0 || number >= k_controllers)
            return kResultFalse;
        // Controller 20 becomes parameter 21, and take_parameters subtracts the same offset to get
        // 20 back.
        id = k_first_controller + ParamID(number);
        return kResultTrue;
    }

private:
    /* The gain's new value; controllers' changes are echoed at once. */
    void take_parameters(ProcessData &data)
    {
        IParameterChanges *changes = data.inputParameterChanges;
        if (!changes)
            return;
        for (int32 i = 0; i < changes->getParameterCount(); ++i) {
            IParamValueQueue *queue = changes->getParameterData(i);
            int32 offset = 0;
            ParamValue value = 0;
            // Only the last point of a queue counts: several changes of one controller within a
            // block come back as a single event at the last offset.
            if (!queue || !last_point(queue, offset, value))
                continue;
            const ParamID id = queue->getParameterId();
            if (id == k_gain)
                gain_ = float(std::clamp(value, 0.0, 1.0));
            else if (id < k_first_controller + ParamID(k_controllers) && data.outputEvents) {
                // Undoes the host's scaling to 0..1 with rounding: 100/127 gives 100 again, where
                // cutting off the fraction could give 99. The channel is 0 because only that one
                // is mapped.
                Event e = controller_event(offset, uint8(id - k_first_controller), 0, int(std::lround(value * 127)));
                data.outputEvents->addEvent(e);
            }
        }
    }

    void echo_events(ProcessData &data)
    {
        if (!data.inputEvents || !data.outputEvents)
            return;
        for (int32 i = 0; i < data.inputEvents->getEventCount(); ++i) {
            Event e{};
            if (data.inputEvents->getEvent(i, e) != kResultOk)
                continue;
            // Other event types are left out of the echo. The events are passed on whole, with
            // their own offsets and channels.
            if (e.type == Event::kNoteOnEvent || e.type == Event::kNoteOffEvent ||
                e.type == Event::kLegacyMIDICCOutEvent)
                data.outputEvents->addEvent(e);
        }
    }

    void report_transport(ProcessData &data)
    {
        const ProcessContext *c = data.processContext;
        // Without an output list the function leaves before remembering anything, so a change is
        // still reported by a later block that has one.
        if (!c || !data.outputEvents)
            return;
        // The exact tempo is compared, not the rounded one: going from 120.0 to 120.2 sends the
        // value 120 a second time. While the host marks no tempo as valid, the last one is kept.
        if ((c->state & ProcessContext::kTempoValid) && c->tempo != tempo_) {
            tempo_ = c->tempo;
            Event e = controller_event(0, k_tempo_controller, 0, int(std::lround(c->tempo)));
            data.outputEvents->addEvent(e);
        }
        const bool playing = (c->state & ProcessContext::kPlaying) != 0;
        // playing_ starts as false, so a transport that is stopped from the beginning is not
        // reported.
        if (playing != playing_) {
            playing_ = playing;
            Event e = controller_event(0, k_playing_controller, 0, playing ? 1 : 0);
            data.outputEvents->addEvent(e);
        }
    }

    void scale(ProcessData &data)
    {
        if (data.numInputs < 1 || data.numOutputs < 1 || data.symbolicSampleSize != kSample32)
            return;
        const AudioBusBuffers &in = data.inputs[0];
        AudioBusBuffers &out = data.outputs[0];
        // Read once, so a gain set from another thread during the loop does not split the block
        // between two values.
        const float g = gain_;
        // The smaller count keeps the index inside both channel arrays.
        const int32 channels = std::min(in.numChannels, out.numChannels);
        for (int32 c = 0; c < channels; ++c)
            for (int32 i = 0; i < data.numSamples; ++i)
                out.channelBuffers32[c][i] = in.channelBuffers32[c][i] * g;
    }

    // Starts at one for whoever calls new; createInstance gives that reference back.
    std::atomic<uint32> refs_{1};
    // Atomic because the controller and state methods may be called on a different thread than
    // process.
    std::atomic<float> gain_{1.0f};
    // The transport as last reported (the audio thread's own).
    double tempo_ = 0;
    // Both transport fields are used in report_transport alone and so need no atomics.
    bool playing_ = false;
};

// The factory is a static object and is never deleted, so its counting methods return a constant
// and queryInterface takes no reference.
class Factory : public IPluginFactory {
public:
    tresult PLUGIN_API queryInterface(const TUID iid, void **obj) override
    {
        if (same_iid(iid, FUnknown::iid) || same_iid(iid, IPluginFactory::iid)) {
            *obj = this;
            return kResultOk;
        }
        *obj = nullptr;
        return kNoInterface;
    }
    // One factory lives as long as the library.
    uint32 PLUGIN_API addRef() override { return 1; }
    uint32 PLUGIN_API release() override { return 1; }

    tresult PLUGIN_API getFactoryInfo(PFactoryInfo *info) override
    {
        *info = PFactoryInfo("Vyl", "", "", PFactoryInfo::kUnicode);
        return kResultOk;
    }
    int32 PLUGIN_API countClasses() override { return 1; }
    tresult PLUGIN_API getClassInfo(int32 index, PClassInfo *info) override
    {
        if (index != 0)
            return kInvalidArgument;
        *info = PClassInfo(k_class_id, PClassInfo::kManyInstances, kVstAudioEffectClass, "Vyl Test Gain");
        return kResultOk;
    }
    tresult PLUGIN_API createInstance(FIDString cid, FIDString iid, void **obj) override
    {
        *obj = nullptr;
        // The id comes typed as a string but holds the 16 raw bytes of a TUID.
        if (!same_iid(reinterpret_cast<const char *>(cid), k_class_id))
            return kInvalidArgument;
        // Created with one reference. If the query succeeds the count goes to 2 and the release
        // brings it back to 1, which the caller owns. If it fails, the release drops it to 0 and
        // deletes the object, with obj left null.
        Gain *made = new Gain;
        const tresult found = made->queryInterface(reinterpret_cast<const char *>(iid), obj);
        made->release();
        return found;
    }
};

} // namespace

extern "C" {

// On Linux the host calls this pair by name around its use of the library; there is nothing to set
// up or take down here.
SMTG_EXPORT_SYMBOL bool ModuleEntry(void *)
{
    return true;
}

SMTG_EXPORT_SYMBOL bool ModuleExit()
{
    return true;
}

SMTG_EXPORT_SYMBOL IPluginFactory *PLUGIN_API GetPluginFactory()
{
    // Built on the first call; later calls return the same object.
    static Factory factory;
    return &factory;
}

} // extern "C"
