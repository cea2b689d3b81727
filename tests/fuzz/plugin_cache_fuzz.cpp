// Fuzzes the plug-in scan cache: arbitrary bytes as a format's cache file,
// then the lookups a wrapper makes (by unique id, by path, by name) and an
// addition, which must leave a file that reads back with the type added.
#include <cstddef>
#include <cstdint>

#include "fuzz_support.h"
#include "plugin_formats.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static juce::AudioPluginFormat *format = [] {
        vyl::fuzz::start_in_temp_home("vyl-fuzz-plugin-cache");
        return vyl::plugins::format_named(gensym("LV2"));
    }();
    vyl::fuzz::require(format != nullptr);
    const juce::File file = vyl::plugins::cache_file(*format);
    file.replaceWithData(data, size);
    const juce::String path = "urn:vyl:fuzz:plugin";
    for (int64_t id : {int64_t(0), int64_t(0x12345678), int64_t(-1)})
        for (const juce::String &where : {path, juce::String()})
            (void)vyl::plugins::cache_lookup(*format, where, "Fuzzed", id);

    juce::PluginDescription type;
    type.name = "Fuzzed";
    type.pluginFormatName = format->getName();
    type.fileOrIdentifier = path;
    type.uniqueId = 0x12345678;
    vyl::plugins::cache_add(*format, type);
    const std::unique_ptr<juce::PluginDescription> found =
        vyl::plugins::cache_lookup(*format, path, "Fuzzed", type.uniqueId);
    vyl::fuzz::require(found && found->fileOrIdentifier == path);
    return 0;
}
