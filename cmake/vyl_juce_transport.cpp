// The toolkit's transport source, the one class of its device module the
// audio library plays through; the module's devices are not compiled.
#include <juce_audio_devices/juce_audio_devices.h>

#include "juce_audio_devices/sources/juce_AudioTransportSource.cpp"
