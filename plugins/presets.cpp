/*
 * Plug-in state kept outside the plug-in: preset and bank files of the
 * format's kind, state blobs as the toolkit's base-64 text for the owner to
 * store, and the user presets a plug-in keeps itself.  A VST3 plug-in's
 * preset is its whole state; other formats' presets are the current
 * program's.  A state from outside is checked before the plug-in gets it.
 * Without an instance every method does nothing.
 */
#include <cstdlib>
#include <cstring>
#include <string>

#include <serd/serd.h>

#include "vyl/class.h"
#include "vyl/internal/types.h"
#include "vyl/fileformat.h"
#include "vyl/memory.h"
#include "vyl/path.h"
#include "vyl/pathobject.h"
#include "vyl/sysfile.h"
#include "wrapper.h"
#include "xml_reader.h"

namespace vyl::plugins {

/* The toolkit's processors keep no user presets of their own here. */
int user_preset_count(juce::AudioPluginInstance &)
{
    return 0;
}

juce::String user_preset_name(juce::AudioPluginInstance &, int)
{
    return {};
}

bool can_save_user_presets(juce::AudioPluginInstance &)
{
    return false;
}

namespace {

bool whole_state(const WrapperParts &p, t_atom_long bank)
{
    return bank || p.formatname == gensym("VST3");
}

juce::MemoryBlock state_of(const WrapperParts &p, juce::AudioPluginInstance &in, t_atom_long bank)
{
    juce::MemoryBlock state;
    if (whole_state(p, bank))
        in.getStateInformation(state);
    else
        in.getCurrentProgramStateInformation(state);
    return state;
}

SerdStatus quiet(void *, const SerdError *)
{
    return SERD_SUCCESS;
}

/* What reading an LV2 state text finds: the prefixes it declares (beside
   the one the plug-in library knows itself) and whether it has a preset. */
struct StateCheck {
    SerdEnv *env = serd_env_new(nullptr);
    bool preset = false;

    StateCheck()
    {
        serd_env_set_prefix_from_strings(env, reinterpret_cast<const uint8_t *>("pset"),
                                         reinterpret_cast<const uint8_t *>("http://lv2plug.in/ns/ext/presets#"));
    }
    ~StateCheck() { serd_env_free(env); }

    static SerdStatus prefix(void *handle, const SerdNode *name, const SerdNode *uri)
    {
        return serd_env_set_prefix(static_cast<StateCheck *>(handle)->env, name, uri);
    }
    static SerdStatus statement(void *handle, SerdStatementFlags, const SerdNode *, const SerdNode *,
                                const SerdNode *predicate, const SerdNode *object, const SerdNode *, const SerdNode *)
    {
        auto *c = static_cast<StateCheck *>(handle);
        c->preset = c->preset || (c->names(predicate, "http://www.w3.org/1999/02/22-rdf-syntax-ns#type") &&
                                  c->names(object, "http://lv2plug.in/ns/ext/presets#Preset"));
        return SERD_SUCCESS;
    }
    bool names(const SerdNode *node, const char *uri) const
    {
        SerdNode full = serd_env_expand_node(env, node);
        const bool same = full.buf && std::strcmp(reinterpret_cast<const char *>(full.buf), uri) == 0;
        serd_node_free(&full);
        return same;
    }
};

/* An LV2 state is Turtle text naming a preset, which the plug-in's library
   reads without checking it first (other text can crash it): the text must
   read so here before it goes there. */
bool reads_as_lv2_state(const juce::MemoryBlock &state)
{
    const std::string text(static_cast<const char *>(state.getData()), state.getSize());
    if (text.find('\0') != std::string::npos)
        return false;
    StateCheck check;
    SerdReader *reader = serd_reader_new(SERD_TURTLE, &check, nullptr, nullptr, StateCheck::prefix,
                                         StateCheck::statement, nullptr);
    serd_reader_set_strict(reader, true);
    serd_reader_set_error_sink(reader, quiet, nullptr);
    const SerdStatus status = serd_reader_read_string(reader, reinterpret_cast<const uint8_t *>(text.c_str()));
    serd_reader_free(reader);
    return status == SERD_SUCCESS && check.preset;
}

/* Whether the text is exactly the toolkit's form of some bytes: a byte
   count, a dot, and the six-bit characters of that many bytes.  The
   toolkit's decoder takes any count (a negative or huge one asks for a
   block of that size) and skips characters it does not know. */
bool is_state_text(const char *text)
{
    static const char digits[] = "0123456789";
    static const char sixbits[] = ".ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+";
    const size_t countlength = strspn(text, digits);
    if (countlength == 0 || countlength > 12 || text[countlength] != '.')
        return false;
    const char *chars = text + countlength + 1;
    const size_t length = strspn(chars, sixbits);
    const unsigned long long count = std::strtoull(text, nullptr, 10);
    return chars[length] == '\0' && length == (count * 8 + 5) / 6;
}

/* The mark that starts the toolkit's binary form of XML. */
constexpr uint32_t k_binary_xml = 0x21324356;

/* A VST3 state as the toolkit writes it: the binary form (the mark, the
   text's length, the text) of a "VST3PluginState" whose "IComponent" and
   "IEditController" hold state texts.  It is read here and written anew,
   so that the toolkit reads only what it wrote itself (its XML reader and
   its decoder are not safe on other text); empty for anything else. */
juce::MemoryBlock vst3_state_rewritten(const juce::MemoryBlock &state)
{
    const auto *bytes = static_cast<const char *>(state.getData());
    const size_t size = state.getSize();
    if (size <= 8 || juce::ByteOrder::littleEndianInt(bytes) != k_binary_xml)
        return {};
    const uint32_t length = juce::ByteOrder::littleEndianInt(bytes + 4);
    std::unique_ptr<juce::XmlElement> xml = length > 0 && length <= size - 8 ? read_xml(bytes + 8, length) : nullptr;
    if (!xml || !xml->hasTagName("VST3PluginState"))
        return {};
    juce::XmlElement clean("VST3PluginState");
    for (const char *part : {"IComponent", "IEditController"})
        if (const juce::XmlElement *e = xml->getChildByName(part)) {
            const juce::String text = e->getAllSubText();
            if (!is_state_text(text.toRawUTF8()))
                return {};
            clean.createNewChildElement(part)->addTextElement(text);
        }
    juce::MemoryBlock rewritten;
    juce::AudioProcessor::copyXmlToBinary(clean, rewritten);
    return rewritten;
}

void restore(const WrapperParts &p, juce::AudioPluginInstance &in, t_atom_long bank, juce::MemoryBlock state)
{
    if (p.format->getName() == "LV2" && !reads_as_lv2_state(state))
        return;
    if (p.format->getName() == "VST3" && (state = vst3_state_rewritten(state)).isEmpty())
        return;
    if (whole_state(p, bank))
        in.setStateInformation(state.getData(), int(state.getSize()));
    else
        in.setCurrentProgramStateInformation(state.getData(), int(state.getSize()));
}

/* The name with ".suffix" at its end: trailing dots go first, a name
   that already ends so is kept. */
juce::String with_suffix(const char *name, t_symbol *suffix)
{
    juce::String s = juce::String::fromUTF8(name, int(strnlen(name, 2048)));
    const juce::String ending = "." + juce::String::fromUTF8(suffix->s_name);
    if (s.endsWith(ending))
        return s;
    while (s.endsWithChar('.'))
        s = s.dropLastCharacters(1);
    return s + ending;
}

void savepresetfile(PluginWrapper *x, const char *name, t_atom_long pathid, t_atom_long bank)
{
    juce::AudioPluginInstance *in = live_instance(x);
    if (!in || !name || !*name)
        return;
    const WrapperParts &p = *x->parts;
    if (can_save_user_presets(*in) || !p.presets)
        return;
    const juce::MemoryBlock state = state_of(p, *in, bank);
    const bool asbank = bank && p.presets->hasbank;
    const juce::String file = with_suffix(name, asbank ? p.presets->banksuffix : p.presets->presetsuffix);
    if (state.isEmpty())
        return;
    t_filehandle handle = nullptr;
    if (path_createsysfile(file.toRawUTF8(), short(pathid), asbank ? p.presets->banktype : p.presets->presettype,
                           &handle) != 0)
        return;
    t_ptr_size count = state.getSize();
    sysfile_write(handle, &count, state.getData());
    sysfile_close(handle);
}

void loadpresetfile(PluginWrapper *x, const char *name, t_atom_long pathid, t_atom_long bank)
{
    juce::AudioPluginInstance *in = live_instance(x);
    if (!in || !name || can_save_user_presets(*in))
        return;
    t_filehandle handle = nullptr;
    if (path_opensysfile(name, short(pathid), &handle, 1) != 0)
        return;
    char *bytes = nullptr;
    t_ptr_size size = 0;
    const bool read = sysfile_geteof(handle, &size) == 0 && sysfile_readtoptr(handle, &bytes) == 0;
    sysfile_close(handle);
    if (read && bytes)
        restore(*x->parts, *in, bank, juce::MemoryBlock(bytes, size));
    sysmem_freeptr(bytes);
}

void presetfiletypes(PluginWrapper *x, t_fourcc *types, t_symbol **suffixes, short *count)
{
    *count = 0;
    const PresetFormat *f = x->parts ? x->parts->presets : nullptr;
    if (!f)
        return;
    types[0] = f->presettype;
    suffixes[0] = f->presetsuffix;
    *count = 1;
    if (f->hasbank) {
        types[1] = f->banktype;
        suffixes[1] = f->banksuffix;
        *count = 2;
    }
}

void getpresetblobbase64(PluginWrapper *x, t_atom_long bank, uint64_t *size, char **text)
{
    juce::AudioPluginInstance *in = live_instance(x);
    if (!in)
        return;
    const juce::String encoded = state_of(*x->parts, *in, bank).toBase64Encoding();
    const size_t bytes = encoded.getNumBytesAsUTF8() + 1;
    char *block = sysmem_newptr(t_ptr_size(bytes));
    if (!block)
        return;
    std::memcpy(block, encoded.toRawUTF8(), bytes);
    *size = bytes;
    *text = block;
}

void setpresetblobbase64(PluginWrapper *x, t_atom_long bank, const char *text)
{
    juce::AudioPluginInstance *in = live_instance(x);
    if (!in || !text || !is_state_text(text))
        return;
    juce::MemoryBlock state;
    if (state.fromBase64Encoding(juce::String::fromUTF8(text)))
        restore(*x->parts, *in, bank, state);
}

} // namespace

void preset_class_setup(t_class *c)
{
    const MethodEntry methods[] = {
        {"savepresetfile", as_method(savepresetfile)},
        {"loadpresetfile", as_method(loadpresetfile)},
        {"presetfiletypes", as_method(presetfiletypes)},
        {"getpresetblobbase64", as_method(getpresetblobbase64)},
        {"setpresetblobbase64", as_method(setpresetblobbase64)},
    };
    add_methods(c, methods);
}

} // namespace vyl::plugins
