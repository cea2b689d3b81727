/*
 * The plug-in formats the host knows, each with its preset-file kinds, and
 * the scan cache: the plug-in types found so far, one known-plugin list a
 * format, kept as XML in the preferences folder.
 */
#ifndef VYL_PLUGINS_PLUGIN_FORMATS_H
#define VYL_PLUGINS_PLUGIN_FORMATS_H

#include <memory>

#include <juce_audio_processors/juce_audio_processors.h>

#include "vyl/symbol.h"

namespace vyl::plugins {

/* The preset files of one format: a single preset's suffix and file type,
   and a bank's when the format has banks. */
struct PresetFormat {
    bool hasbank = false;
    t_symbol *banksuffix = nullptr;
    t_symbol *presetsuffix = nullptr;
    uint32_t banktype = 0;
    uint32_t presettype = 0;
};

/* The process-wide format manager with the toolkit's default formats,
   made on first need and deleted at shutdown. */
juce::AudioPluginFormatManager &format_manager();

/* The format whose name is the symbol's, letter case ignored (null when
   none), and the preset record kept under the symbol exactly as given. */
juce::AudioPluginFormat *format_named(t_symbol *name);
const PresetFormat *preset_format_named(t_symbol *name);

/* The cached type of a file or identifier, by unique id when it is not 0,
   else by the path or the plug-in name; null when none. */
std::unique_ptr<juce::PluginDescription> cache_lookup(juce::AudioPluginFormat &format, const juce::String &path,
                                                      const juce::String &name, int64_t uniqueid);
/* Records the type in its format's cache file (replacing an entry for the
   same type). */
void cache_add(juce::AudioPluginFormat &format, const juce::PluginDescription &type);
/* The cache file of a format ("" without a preferences folder). */
juce::File cache_file(const juce::AudioPluginFormat &format);

} // namespace vyl::plugins

#endif
