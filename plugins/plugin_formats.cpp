/*
 * The format manager, the preset records of its formats, and the scan cache.
 * A missing or unreadable cache file reads as an empty list, so the next
 * addition writes the file anew with the one type.
 */
#include "plugin_formats.h"

#include <map>

#include "vyl/pathobject.h"
#include "vyl/path_names.h"
#include "vyl/preferences.h"
#include "xml_reader.h"

namespace vyl::plugins {

namespace {

// Finds plug-in formats and their preset records by name, and keeps the known plug-in types in one
// XML file per format. The singleton manager is the source for both name lookups: format_named
// walks its formats, and the preset table is built from them once. The cache has no copy in
// memory: cache_lookup and cache_add each read the file into a fresh list, and cache_add writes
// the whole list back.
class WuzAudioPluginFormatManager : public juce::AudioPluginFormatManager, public juce::DeletedAtShutdown {
public:
    WuzAudioPluginFormatManager() { addDefaultFormats(); }
    ~WuzAudioPluginFormatManager() override { clearSingletonInstance(); }
    JUCE_DECLARE_SINGLETON(WuzAudioPluginFormatManager, false)
};

JUCE_IMPLEMENT_SINGLETON(WuzAudioPluginFormatManager)

constexpr uint32_t four_chars(const char (&c)[5])
{
    // Packs the first character into the highest byte, so "AFxB" becomes 0x41467842. The step
    // through uint8_t keeps a character above 0x7f from spreading its sign over the other bytes.
    return uint32_t(uint8_t(c[0])) << 24 | uint32_t(uint8_t(c[1])) << 16 | uint32_t(uint8_t(c[2])) << 8 |
           uint32_t(uint8_t(c[3]));
}

/* The preset records of the formats the manager has, by the format name. */
const std::map<t_symbol *, PresetFormat> &preset_formats()
{
    // Built on the first call and then fixed, so a format added to the manager later gets no
    // record, and pointers to the records stay valid.
    static const std::map<t_symbol *, PresetFormat> table = [] {
        const struct {
            const char *name;
            PresetFormat record;
        } known[] = {
            {"VST", {true, gensym("fxb"), gensym("fxp"), four_chars("AFxB"), four_chars("AFxP")}},
            {"AudioUnit", {false, gensym(""), gensym("aupreset"), 0, four_chars("AUps")}},
            {"VST3", {false, gensym(""), gensym("vst3preset"), 0, four_chars("V3ps")}},
        };
        std::map<t_symbol *, PresetFormat> made;
        juce::AudioPluginFormatManager &manager = format_manager();
        for (int i = 0; i < manager.getNumFormats(); ++i)
            for (const auto &k : known)
                if (manager.getFormat(i)->getName().equalsIgnoreCase(k.name))
                    made[gensym(k.name)] = k.record;
        return made;
    }();
    return table;
}

void read_cache(const juce::File &file, juce::KnownPluginList &list)
{
    juce::MemoryBlock bytes;
    if (!file.existsAsFile() || !file.loadFileAsData(bytes))
        return;
    if (std::unique_ptr<juce::XmlElement> xml = read_xml(static_cast<const char *>(bytes.getData()), bytes.getSize()))
        list.recreateFromXml(*xml);
}

/* What a cached type's identifier ends with for this path and unique id. */
juce::String identifier_suffix(const juce::String &path, int64_t uniqueid)
{
    // Follows the tail of the toolkit's identifier string: the path's hash, then the id, both in
    // hex. Only the id's low 32 bits count, so -1 and 4294967295 both end in "ffffffff".
    return "-" + juce::String::toHexString(path.hashCode()) + "-" +
           juce::String::toHexString(int(uint32_t(uint64_t(uniqueid))));
}

} // namespace

juce::AudioPluginFormatManager &format_manager()
{
    return *WuzAudioPluginFormatManager::getInstance();
}

juce::AudioPluginFormat *format_named(t_symbol *name)
{
    if (!name)
        return nullptr;
    juce::AudioPluginFormatManager &manager = format_manager();
    // Letter case is ignored here but not in preset_format_named, which compares symbols: "vst3"
    // finds the format, yet has no preset record.
    for (int i = 0; i < manager.getNumFormats(); ++i)
        if (manager.getFormat(i)->getName().equalsIgnoreCase(juce::String::fromUTF8(name->s_name)))
            return manager.getFormat(i);
    return nullptr;
}

const PresetFormat *preset_format_named(t_symbol *name)
{
    const auto &table = preset_formats();
    const auto found = table.find(name);
    return found == table.end() ? nullptr : &found->second;
}

juce::File cache_file(const juce::AudioPluginFormat &format)
{
    short folder = 0;
    char path[MAX_PATH_CHARS] = "";
    const juce::String name = format.getName() + "_Scanned_64.xml";
    // Only an absolute path is accepted; otherwise the empty File returned tells the callers that
    // there is no cache.
    if (preferences_path("", 1, &folder) != 0 || path_toabsolutesystempath(folder, name.toRawUTF8(), path) != 0 ||
        path[0] != '/')
        return {};
    return juce::File(juce::String::fromUTF8(path));
}

std::unique_ptr<juce::PluginDescription> cache_lookup(juce::AudioPluginFormat &format, const juce::String &path,
                                                      const juce::String &name, int64_t uniqueid)
{
    const juce::File file = cache_file(format);
    if (file == juce::File())
        return nullptr;
    juce::KnownPluginList list;
    read_cache(file, list);
    // An id decides alone: when no type matches it, the result is null, without falling back to
    // the path or name, which could give another plug-in from the same file.
    if (uniqueid != 0) {
        const juce::String suffix = identifier_suffix(path, uniqueid);
        for (const juce::PluginDescription &type : list.getTypes())
            if (type.createIdentifierString().endsWithIgnoreCase(suffix))
                return std::make_unique<juce::PluginDescription>(type);
        return nullptr;
    }
    for (const juce::String &key : {path, name})
        if (key.isNotEmpty())
            if (std::unique_ptr<juce::PluginDescription> type = list.getTypeForFile(key))
                return type;
    return nullptr;
}

void cache_add(juce::AudioPluginFormat &format, const juce::PluginDescription &type)
{
    const juce::File file = cache_file(format);
    if (file == juce::File())
        return;
    juce::KnownPluginList list;
    // Read first, because the write below replaces the file and would otherwise lose the other
    // types.
    read_cache(file, list);
    list.addType(type);
    if (std::unique_ptr<juce::XmlElement> xml = list.createXml())
        xml->writeTo(file); // UTF-8, lines wrapped at 60 characters
}

} // namespace vyl::plugins
