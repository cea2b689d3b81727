/*
 * The instance's channel counts: "numinputs" and "numoutputs" read its
 * total channels and set its first bus of that direction to the most
 * channels up to the count asked that the bus supports.
 */
#include <algorithm>

#include "vyl/atom.h"
#include "vyl/attribute.h"
#include "vyl/class.h"
#include "vyl/internal/types.h"
#include "vyl/post.h"
#include "wrapper.h"

namespace vyl::plugins {

namespace {

/* The most channels a bus is asked about. */
constexpr int k_most_channels = 36;

bool supports_any(const juce::AudioProcessor::Bus &bus)
{
    for (int n = 1; n <= k_most_channels; ++n)
        if (bus.isNumberOfChannelsSupported(n))
            return true;
    return false;
}

/* 0 when the bus has a layout of at most n channels now (or nothing can
   be done), -1 when none could be applied. */
t_kernel_err set_channels(juce::AudioPluginInstance &in, bool input, t_atom_long n)
{
    juce::AudioProcessor::Bus *bus = in.getBus(input, 0);
    if (!bus || !supports_any(*bus) || !in.checkBusesLayoutSupported(in.getBusesLayout()))
        return KERNEL_ERR_NONE;
    const int first = int(std::clamp<t_atom_long>(n, 0, k_most_channels));
    for (int count = first; count >= 1; --count) {
        if (count != n && !bus->isNumberOfChannelsSupported(count))
            continue;
        const juce::AudioChannelSet layout = bus->supportedLayoutWithChannels(count);
        if (!layout.isDisabled() && bus->setCurrentLayout(layout))
            return KERNEL_ERR_NONE;
    }
    cpost(input ? "could not set %ld inputs\n" : "could not set %ld outputs\n", long(n));
    return KERNEL_ERR_GENERIC;
}

template <bool Input>
t_kernel_err channels_get(PluginWrapper *x, t_object *, long *count, t_atom **atoms)
{
    char alloc = 0;
    if (atom_alloc(count, atoms, &alloc) != KERNEL_ERR_NONE)
        return KERNEL_ERR_GENERIC;
    juce::AudioPluginInstance *in = live_instance(x);
    atom_setlong(*atoms, !in ? 0 : Input ? in->getTotalNumInputChannels() : in->getTotalNumOutputChannels());
    *count = 1;
    return KERNEL_ERR_NONE;
}

template <bool Input>
t_kernel_err channels_set(PluginWrapper *x, t_object *, long count, t_atom *atoms)
{
    juce::AudioPluginInstance *in = live_instance(x);
    if (!in || count < 1 || !atoms)
        return KERNEL_ERR_GENERIC;
    return set_channels(*in, Input, atom_getlong(atoms));
}

} // namespace

void layout_class_setup(t_class *c)
{
    class_addattr(c, attribute_new("numinputs", gensym("int32"), 0, as_method(channels_get<true>),
                                   as_method(channels_set<true>)));
    class_addattr(c, attribute_new("numoutputs", gensym("int32"), 0, as_method(channels_get<false>),
                                   as_method(channels_set<false>)));
}

} // namespace vyl::plugins
