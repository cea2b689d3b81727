/*
 * What the plug-in host's files share: the wrapper's record and its parts,
 * which live outside the kernel's record so that they can hold the
 * toolkit's instance, the owner's host interface and the editor window.
 */
#ifndef VYL_PLUGINS_WRAPPER_H
#define VYL_PLUGINS_WRAPPER_H

#include <atomic>
#include <memory>
#include <vector>

#include <juce_audio_processors/juce_audio_processors.h>

#include "plugin_formats.h"
#include "vyl/class.h"
#include "vyl/hashtab.h"
#include "vyl/object.h"

namespace vyl::plugins {

/* The instance's listener and play head: the plug-in's notices and its
   questions about the transport go to the owner. */
class WrapperInterface : public juce::AudioProcessorListener, public juce::AudioPlayHead {
public:
    explicit WrapperInterface(t_object *owner) : owner_(owner) {}
    void audioProcessorParameterChanged(juce::AudioProcessor *, int index, float value) override;
    void audioProcessorChanged(juce::AudioProcessor *, const ChangeDetails &) override;
    juce::Optional<PositionInfo> getPosition() const override;

private:
    t_object *owner_;
};

class PluginWindow;

/* Channel buffers for the channels the caller does not give, and the
   pointer table a block hands the instance; made in "prepare". */
template <typename Sample>
struct Scratch {
    juce::AudioBuffer<Sample> spare;
    std::vector<Sample *> table;
};

struct WrapperParts {
    t_symbol *formatname = nullptr;
    t_object *owner = nullptr;
    juce::AudioPluginFormat *format = nullptr;
    const PresetFormat *presets = nullptr;
    std::unique_ptr<juce::AudioPluginInstance> instance;
    std::unique_ptr<WrapperInterface> host;
    t_symbol *title = nullptr;
    PluginWindow *window = nullptr;
    juce::Component *editor = nullptr;
    t_hashtab *idtable = nullptr;
    t_symbol *registered = nullptr;

    /* A block enters the count before it reads the instance and runs only
       while the instance is alive; freeing clears alive, then waits for
       the count to fall to 0. */
    std::atomic<int> inuse{0};
    std::atomic<bool> alive{false};
    std::atomic<bool> prepared{false};
    int blocksize = 0;
    Scratch<float> scratch32;
    Scratch<double> scratch64;
};

struct PluginWrapper {
    t_object ob;
    WrapperParts *parts;
    char dirty;
    char acceptsmidi;
    char producesmidi;
    char listwindow;
    char haseditor;
    char issynth;
    char savesuserpresets;
    int32_t parametercount;
    int32_t programcount;
    t_atom_long uniqueid;
};

/* A private method of the class (type "cant"). */
struct MethodEntry {
    const char *name;
    method fn;
};

template <size_t N>
void add_methods(t_class *c, const MethodEntry (&methods)[N])
{
    for (const MethodEntry &m : methods)
        class_addmethod(c, m.fn, m.name, ATOMTYPE_CANT, 0);
}

/* The instance while blocks may use it (null once freeing began). */
juce::AudioPluginInstance *live_instance(PluginWrapper *x);

void perform_class_setup(t_class *c);
void preset_class_setup(t_class *c);
void editor_class_setup(t_class *c);
void layout_class_setup(t_class *c);
/* Registers "jpluginwrapper_editorview". */
void editorview_class_setup();

/* Makes the spare channels and pointer tables for blocks of the size. */
void prepare_scratch(WrapperParts &p, int blocksize);
/* Waits until no block uses the instance; no new one starts after. */
void stop_blocks(WrapperParts &p);
void close_window(PluginWrapper *x);

/* The user presets the plug-in keeps itself (none on this platform's
   formats). */
int user_preset_count(juce::AudioPluginInstance &instance);
juce::String user_preset_name(juce::AudioPluginInstance &instance, int index);
bool can_save_user_presets(juce::AudioPluginInstance &instance);

/* A text kept for the life of the application (an interned symbol's). */
const char *lasting_text(const juce::String &text);

} // namespace vyl::plugins

#endif
