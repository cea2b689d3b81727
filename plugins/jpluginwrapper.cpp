/*
 * The plug-in host "jpluginwrapper": finding a plug-in's type (through the
 * scan cache first), making its instance, and the instance's parameters,
 * programs and attributes; freeing, which waits for a running block.  Its
 * methods take raw arguments and out-pointers (type "cant"), but "close".
 */
#include <thread>

#include <lilv/lilv.h>

#include "vyl/atom.h"
#include "vyl/attr_args.h"
#include "vyl/attribute.h"
#include "vyl/class.h"
#include "vyl/internal/types.h"
#include "vyl/internal/jpluginwrapper.h"
#include "vyl/internal/obex.h"
#include "vyl/mess.h"
#include "vyl/pathobject.h"
#include "vyl/path_names.h"
#include "vyl/post.h"
#include "vyl/registration.h"
#include "vyl/translation.h"
#include "wrapper.h"

namespace vyl::plugins {

// The gate through which the methods below reach the instance: it is null when there are no parts
// or once stop_blocks has lowered alive, so those methods then answer as if no plug-in were there.
juce::AudioPluginInstance *live_instance(PluginWrapper *x)
{
    return x->parts && x->parts->alive.load() ? x->parts->instance.get() : nullptr;
}

// The text is interned as a symbol, because the juce::String passed in is often a temporary and
// the bare pointer handed to the caller has to outlive it.
const char *lasting_text(const juce::String &text)
{
    return gensym(text.toRawUTF8())->s_name;
}

// The order matters: alive is lowered first so that live_instance stops giving out the instance,
// and only then is the count of users awaited. A caller that itself holds a count in inuse would
// wait here forever.
void stop_blocks(WrapperParts &p)
{
    p.alive.store(false);
    while (p.inuse.load() != 0)
        std::this_thread::yield();
}

namespace {

t_class *s_class = nullptr;

juce::String text_of(const char *s)
{
    return s ? juce::String::fromUTF8(s) : juce::String();
}

// Resolves a name within a path id to an absolute file. An empty File stands for failure, either
// an unresolved path or a result that does not begin with '/'; choose_type tests for it.
juce::File file_of(t_atom_long pathid, const juce::String &name)
{
    char path[MAX_PATH_CHARS] = "";
    if (path_toabsolutesystempath(short(pathid), name.toRawUTF8(), path) != 0 || path[0] != '/')
        return {};
    return juce::File(juce::String::fromUTF8(path));
}

/* The plug-in URIs of an LV2 bundle folder, read with a world of its own. */
juce::StringArray bundle_plugin_uris(const juce::File &bundle)
{
    juce::StringArray uris;
    LilvWorld *world = lilv_world_new();
    // The trailing slash is part of a bundle's URI: LV2 resolves the names inside the bundle
    // relative to it.
    const juce::String uri = juce::URL(bundle).toString(false) + "/";
    LilvNode *node = lilv_new_uri(world, uri.toRawUTF8());
    lilv_world_load_bundle(world, node);
    const LilvPlugins *all = lilv_world_get_all_plugins(world);
    // Each URI is copied into a juce::String, since the nodes belong to the world that is freed
    // below.
    LILV_FOREACH (plugins, i, all)
        uris.add(juce::String::fromUTF8(lilv_node_as_uri(lilv_plugin_get_uri(lilv_plugins_get(all, i)))));
    lilv_node_free(node);
    lilv_world_free(world);
    return uris;
}

bool is_lv2(const juce::AudioPluginFormat &format)
{
    return format.getName() == "LV2";
}

/* Every type the format finds in the file, or for the identifier. */
void find_types(juce::AudioPluginFormat &format, const juce::String &where,
                juce::OwnedArray<juce::PluginDescription> &found)
{
    // The argument may be an identifier such as an LV2 URI, which is no absolute path; it becomes
    // an empty File here and reaches the format unchanged at the end.
    const juce::File file(juce::File::isAbsolutePath(where) ? where : juce::String());
    if (is_lv2(format) && file.isDirectory()) {
        // The toolkit's world finds the URIs of the bundles it read; one
        // outside the LV2 folders it reads once (a bundle read again leaks
        // what it held).
        const juce::StringArray uris = bundle_plugin_uris(file);
        for (const juce::String &uri : uris)
            format.findAllTypesForFile(found, uri);
        // Only when the bundle does name plug-ins and the format knew none of them is the bundle's
        // folder searched and each URI tried again.
        if (found.isEmpty() && !uris.isEmpty()) {
            // A search path names the folder that holds bundles, hence the parent and not the
            // bundle itself.
            format.searchPathsForPlugins(juce::FileSearchPath(file.getParentDirectory().getFullPathName()), false,
                                         false);
            for (const juce::String &uri : uris)
                format.findAllTypesForFile(found, uri);
        }
        return;
    }
    format.findAllTypesForFile(found, where);
}

// The request given to wrapper_new, kept together for choose_type and fail. The path may be empty,
// in which case the name and pathid locate the file; a uniqueid of 0 accepts any type.
struct Creation {
    t_symbol *formatname;
    juce::String name;
    t_atom_long pathid;
    t_object *owner;
    juce::String path;
    int64_t uniqueid;
};

// The arguments go to the format in a fixed order: name, format name, detail. A message may use
// just the leading ones, as "%s: plugin file not found" does. It is posted on the owner because no
// wrapper exists yet when creation fails.
void fail(const Creation &c, const char *format, const juce::String &detail = {})
{
    object_error(c.owner, str_tr(format), c.name.toRawUTF8(), c.formatname->s_name, detail.toRawUTF8());
}

/* Finds the type to host: the cached one, else the first of the file's
   types with the unique id (any when 0), which is then cached.  Null,
   with the error posted, when there is none. */
std::unique_ptr<juce::PluginDescription> choose_type(juce::AudioPluginFormat &format, const Creation &c,
                                                     juce::OwnedArray<juce::PluginDescription> &found)
{
    // The cache is keyed by path, so a request without one goes straight to the file search. A hit
    // leaves found empty.
    if (c.path.isNotEmpty())
        if (auto cached = cache_lookup(format, c.path, c.name, c.uniqueid))
            return cached;
    juce::String plugin_file;
    // An identifier is handed to the format as it is and not looked for on disk. An LV2 path
    // counts as one unless it ends in ".lv2", which marks a bundle folder.
    const bool identifier =
        c.path.startsWith("AudioUnit:") || (is_lv2(format) && c.path.isNotEmpty() && !c.path.endsWith(".lv2"));
    if (identifier)
        find_types(format, c.path, found);
    else if (c.path.isNotEmpty() && juce::File::isAbsolutePath(c.path) && juce::File(c.path).exists())
        plugin_file = c.path;
    // Reached with nothing found both for a file path and for an identifier the format did not
    // know. The given path is used if it exists; otherwise the name is resolved through pathid, so
    // a path that has since moved can still lead to the plug-in.
    if (found.isEmpty()) {
        if (plugin_file.isEmpty()) {
            const juce::File file = file_of(c.pathid, c.name);
            if (file == juce::File() || !file.exists()) {
                fail(c, "%s: plugin file not found");
                return nullptr;
            }
            plugin_file = file.getFullPathName();
        }
        find_types(format, plugin_file, found);
    }
    if (found.isEmpty()) {
        fail(c, "%s: no format %s exists");
        return nullptr;
    }
    // The first type is the fallback: when no type has the wanted unique id it is still the one
    // chosen, without an error.
    const juce::PluginDescription *chosen = found.getFirst();
    if (c.uniqueid != 0)
        for (const juce::PluginDescription *type : found)
            if (type->uniqueId == int(c.uniqueid)) {
                chosen = type;
                break;
            }
    cache_add(format, *chosen);
    // A copy is returned, as found keeps ownership of its descriptions.
    return std::make_unique<juce::PluginDescription>(*chosen);
}

// Copies into the wrapper's fields what the stored attributes report. These are values from the
// time of creation; refreshparameters later renews the parameter count.
void take_attributes(PluginWrapper *x, const juce::PluginDescription &type)
{
    juce::AudioPluginInstance &in = *x->parts->instance;
    x->producesmidi = in.producesMidi();
    x->acceptsmidi = in.acceptsMidi();
    x->parametercount = in.getParameters().size();
    x->programcount = in.getNumPrograms();
    x->haseditor = in.hasEditor();
    x->issynth = type.isInstrument;
    x->savesuserpresets = can_save_user_presets(in);
    in.enableAllBuses();
}

// Maps each type's name to its unique id, so that a file with several plug-ins can be told apart
// through getidtab. The table belongs to the parts and is freed in wrapper_free.
t_hashtab *id_table_of(const juce::OwnedArray<juce::PluginDescription> &found)
{
    t_hashtab *table = hashtab_new(0);
    for (const juce::PluginDescription *type : found)
        hashtab_storelong(table, gensym(type->name.toRawUTF8()), type->uniqueId);
    return table;
}

// Type and instance are obtained before the object is allocated, so those failures return null
// with no half-built wrapper to take down. From then on the parts are filled, the host is
// attached, and the wrapper is opened for use and registered last.
void *wrapper_new(t_symbol *formatname, const char *name, t_atom_long pathid, t_object *owner, const char *path,
                  t_atom_long uniqueid)
{
    if (!formatname || !owner)
        return nullptr;
    const Creation c{formatname, text_of(name), pathid, owner, text_of(path), int64_t(uniqueid)};
    juce::AudioPluginFormat *format = format_named(formatname);
    if (!format) {
        object_error(owner, str_tr("%s: not a valid plug-in format"), formatname->s_name);
        return nullptr;
    }
    juce::OwnedArray<juce::PluginDescription> found;
    const std::unique_ptr<juce::PluginDescription> type = choose_type(*format, c, found);
    if (!type)
        return nullptr;
    juce::String why;
    // 44100 Hz and 256 samples are only the initial rate and block size the format asks for at
    // creation.
    std::unique_ptr<juce::AudioPluginInstance> instance =
        format_manager().createPluginInstance(*type, 44100.0, 256, why);
    if (!instance) {
        fail(c, "%s (format %s): failed to instantiate, error: %s", why);
        return nullptr;
    }
    auto *x = static_cast<PluginWrapper *>(object_alloc(s_class));
    if (!x)
        return nullptr;
    x->parts = new WrapperParts();
    WrapperParts &p = *x->parts;
    p.formatname = formatname;
    p.owner = owner;
    p.format = format;
    p.presets = preset_format_named(formatname);
    // The path is preferred as the title; the name serves when no path was given.
    p.title = gensym((c.path.isNotEmpty() ? c.path : c.name).toRawUTF8());
    x->listwindow = 1;
    p.instance = std::move(instance);
    // A table is made only when this search turned up two or more types; after a cache hit found
    // is empty and none is made.
    if (found.size() >= 2)
        p.idtable = id_table_of(found);
    // The host object serves as both listener and play head. The plug-in holds bare pointers to
    // it, so it must live until wrapper_free has detached it.
    p.host = std::make_unique<WrapperInterface>(owner);
    p.instance->addListener(p.host.get());
    p.instance->setPlayHead(p.host.get());
    take_attributes(x, *type);
    // Set once instance, host and attributes are in place, because live_instance hands out the
    // instance from this point on.
    p.alive.store(true);
    // A unique name under which the wrapper can be looked up in "nobox".
    p.registered = symbol_unique();
    object_register(gensym("nobox"), p.registered, x);
    return x;
}

// Teardown runs from the users inward: running blocks end, the window closes while the instance
// still exists, the name is withdrawn, and only then is the plug-in released, detached from its
// host and destroyed. Moving the instance's reset earlier would leave the other steps working on a
// deleted plug-in.
void wrapper_free(PluginWrapper *x)
{
    // Nothing to undo if the parts were never made or are already gone.
    if (!x->parts)
        return;
    WrapperParts &p = *x->parts;
    stop_blocks(p);
    close_window(x);
    if (p.registered)
        object_unregister(x);
    // The exchange clears the flag as it reads it, so resources are released once, and only if the
    // plug-in had been prepared.
    if (p.prepared.exchange(false))
        p.instance->releaseResources();
    // Both pointers to the host are taken back before the host dies with the parts.
    p.instance->removeListener(p.host.get());
    p.instance->setPlayHead(nullptr);
    p.instance.reset();
    if (p.idtable)
        object_free(p.idtable);
    delete x->parts;
    x->parts = nullptr;
}

// The range check shared by the parameter methods. The index is compared at full width before it
// is narrowed to int, so a huge value cannot wrap into a valid one.
juce::AudioProcessorParameter *parameter_at(PluginWrapper *x, t_atom_long index)
{
    juce::AudioPluginInstance *in = live_instance(x);
    if (!in || index < 0 || index >= in->getParameters().size())
        return nullptr;
    return in->getParameters()[int(index)];
}

// The plug-in may change its list of parameters, so the stored parametercount is read again along
// with it.
void refreshparameters(PluginWrapper *x)
{
    if (juce::AudioPluginInstance *in = live_instance(x)) {
        in->refreshParameterList();
        x->parametercount = in->getParameters().size();
    }
}

void setparameter(PluginWrapper *x, t_atom_long index, double value)
{
    // Unlike a plain setValue, this also tells the listeners, among them the host interface
    // attached in wrapper_new. JUCE parameter values run from 0 to 1.
    if (juce::AudioProcessorParameter *param = parameter_at(x, index))
        param->setValueNotifyingHost(float(value));
}

// The result is 0.0 for a missing instance or a bad index as well as for a parameter that stands
// at 0.
void getparameter(PluginWrapper *x, t_atom_long index, double *value)
{
    juce::AudioProcessorParameter *param = parameter_at(x, index);
    *value = param ? param->getValue() : 0.0;
}

/* The three text getters: null without an instance, "" out of range. */
template <typename Read>
void parameter_text(PluginWrapper *x, t_atom_long index, const char **out, Read read)
{
    *out = nullptr;
    if (!live_instance(x))
        return;
    // parameter_at gives null in both cases, so the check above is what lets null mean no instance
    // and "" mean a bad index.
    juce::AudioProcessorParameter *param = parameter_at(x, index);
    *out = lasting_text(param ? read(*param) : juce::String());
}

void getparametername(PluginWrapper *x, t_atom_long index, const char **out)
{
    parameter_text(x, index, out, [](juce::AudioProcessorParameter &p) { return p.getName(1024); });
}

void getparametertext(PluginWrapper *x, t_atom_long index, const char **out)
{
    parameter_text(x, index, out, [](juce::AudioProcessorParameter &p) { return p.getCurrentValueAsText(); });
}

void getparameterlabel(PluginWrapper *x, t_atom_long index, const char **out)
{
    parameter_text(x, index, out, [](juce::AudioProcessorParameter &p) { return p.getLabel(); });
}

// A linear search by exact name: the first of several equal names wins, and -1 means no match, no
// name or no instance. Names are cut at 1024 characters as in getparametername, so a name read
// there is found again here.
t_atom_long getparameterindex(PluginWrapper *x, t_symbol *name)
{
    juce::AudioPluginInstance *in = live_instance(x);
    if (!in || !name)
        return -1;
    const auto &params = in->getParameters();
    for (int i = 0; i < params.size(); ++i)
        if (params[i]->getName(1024) == juce::String::fromUTF8(name->s_name))
            return i;
    return -1;
}

void setprogram(PluginWrapper *x, t_atom_long index)
{
    juce::AudioPluginInstance *in = live_instance(x);
    // Checked against the instance's present number of programs, not the programcount stored at
    // creation. An index out of range is ignored.
    if (in && index >= 0 && index < in->getNumPrograms())
        in->setCurrentProgram(int(index));
}

// Null stands for both a missing instance and an index out of range, where the parameter texts
// give "" for the latter.
void getprogramname(PluginWrapper *x, t_atom_long index, const char **out)
{
    juce::AudioPluginInstance *in = live_instance(x);
    *out = in && index >= 0 && index < in->getNumPrograms() ? lasting_text(in->getProgramName(int(index)))
                                                           : nullptr;
}

// There is no index argument: the program renamed is the current one, so another must first be
// selected with setprogram.
void setprogramname(PluginWrapper *x, t_symbol *name)
{
    if (juce::AudioPluginInstance *in = live_instance(x); in && name)
        in->changeProgramName(in->getCurrentProgram(), juce::String::fromUTF8(name->s_name));
}

void getpresetname(PluginWrapper *x, t_atom_long index, const char **out)
{
    juce::AudioPluginInstance *in = live_instance(x);
    *out = in && index >= 0 && index < user_preset_count(*in) ? lasting_text(user_preset_name(*in, int(index)))
                                                             : nullptr;
}

void getpluginname(PluginWrapper *x, const char **out)
{
    juce::AudioPluginInstance *in = live_instance(x);
    *out = in ? lasting_text(in->getName()) : nullptr;
}

// The value set here is what the "initialdelay" attribute reads back.
void setlatency(PluginWrapper *x, t_atom_long samples)
{
    if (juce::AudioPluginInstance *in = live_instance(x))
        in->setLatencySamples(int(samples));
}

void getidtab(PluginWrapper *x, t_hashtab **out)
{
    *out = x->parts->idtable;
}

// Stands behind "updatecommand", "setpower" and "canclose", which the class thus accepts without
// acting on them.
void nothing(PluginWrapper *) {}

/* Read-only attributes answered by the instance now. */
template <t_atom_long (*Read)(juce::AudioPluginInstance &)>
t_kernel_err read_now(PluginWrapper *x, t_object *, long *count, t_atom **atoms)
{
    char alloc = 0;
    // The getter writes into the atoms set up by atom_alloc, so nothing may be stored before it
    // succeeds.
    if (atom_alloc(count, atoms, &alloc) != KERNEL_ERR_NONE)
        return KERNEL_ERR_GENERIC;
    juce::AudioPluginInstance *in = live_instance(x);
    // Without a live instance the attribute reads 0 and still reports success.
    atom_setlong(*atoms, in ? Read(*in) : 0);
    *count = 1;
    return KERNEL_ERR_NONE;
}

t_atom_long accepts_midi(juce::AudioPluginInstance &in)
{
    return in.acceptsMidi();
}
t_atom_long latency(juce::AudioPluginInstance &in)
{
    return in.getLatencySamples();
}
// Gives 0 where user presets cannot be saved, without counting.
t_atom_long preset_count(juce::AudioPluginInstance &in)
{
    return can_save_user_presets(in) ? user_preset_count(in) : 0;
}
// Counts bus 0 alone: a stereo main input with a mono side-chain gives 2, not 3. A plug-in with no
// input bus gives 0.
t_atom_long main_inputs(juce::AudioPluginInstance &in)
{
    return in.getBusCount(true) ? in.getChannelCountOfBus(true, 0) : 0;
}
t_atom_long main_outputs(juce::AudioPluginInstance &in)
{
    return in.getBusCount(false) ? in.getChannelCountOfBus(false, 0) : 0;
}

void add_attributes(t_class *c)
{
    const long readonly = ATTR_SET_OPAQUE | ATTR_SET_OPAQUE_USER;
    // Attributes kept in the wrapper's own fields and read by offset. The type named must match
    // the field's width, or the attribute would read neighbouring bytes. "dirty" and "listwindow"
    // carry no flags and can be set.
    const struct {
        const char *name;
        const char *type;
        long flags;
        size_t offset;
    } stored[] = {
        {"dirty", "char", 0, offsetof(PluginWrapper, dirty)},
        {"listwindow", "char", 0, offsetof(PluginWrapper, listwindow)},
        {"producesmidi", "char", readonly, offsetof(PluginWrapper, producesmidi)},
        {"haseditor", "char", readonly, offsetof(PluginWrapper, haseditor)},
        {"issynth", "char", readonly, offsetof(PluginWrapper, issynth)},
        {"savesuserpresets", "char", readonly, offsetof(PluginWrapper, savesuserpresets)},
        {"parametercount", "int32", readonly, offsetof(PluginWrapper, parametercount)},
        {"programcount", "int32", readonly, offsetof(PluginWrapper, programcount)},
        {"uniqueid", "long", readonly, offsetof(PluginWrapper, uniqueid)},
    };
    for (const auto &a : stored)
        class_addattr(c, attr_offset_new(a.name, gensym(a.type), a.flags, nullptr, nullptr, long(a.offset)));
    // Attributes with no field used: each getter asks the live instance on every read, so a change
    // of latency, buses or presets shows at once. They have no setter.
    const struct {
        const char *name;
        const char *type;
        method get;
    } now[] = {
        {"acceptsmidi", "char", as_method(read_now<accepts_midi>)},
        {"initialdelay", "int32", as_method(read_now<latency>)},
        {"presetcount", "int32", as_method(read_now<preset_count>)},
        {"nummaininputs", "int32", as_method(read_now<main_inputs>)},
        {"nummainoutputs", "int32", as_method(read_now<main_outputs>)},
    };
    for (const auto &a : now)
        class_addattr(c, attribute_new(a.name, gensym(a.type), readonly, a.get, nullptr));
}

// Reads the title chosen in wrapper_new or replaced by title_set; a wrapper without parts gives
// the empty symbol.
t_kernel_err title_get(PluginWrapper *x, t_object *, long *count, t_atom **atoms)
{
    char alloc = 0;
    if (atom_alloc(count, atoms, &alloc) != KERNEL_ERR_NONE)
        return KERNEL_ERR_GENERIC;
    atom_setsym(*atoms, x->parts ? x->parts->title : gensym(""));
    *count = 1;
    return KERNEL_ERR_NONE;
}

t_kernel_err title_set(PluginWrapper *x, t_object *, long count, t_atom *atoms)
{
    // An empty value is refused and the former title kept.
    if (count < 1 || !atoms || !x->parts)
        return KERNEL_ERR_GENERIC;
    x->parts->title = atom_getsym(atoms);
    return KERNEL_ERR_NONE;
}

} // namespace

} // namespace vyl::plugins

// Builds the class, with methods and attributes from this and the other set-up functions, and
// registers it once.
void jpluginwrapper_initclass(void)
{
    using namespace vyl::plugins;
    // A second call finds the class and leaves it as it is.
    if (s_class)
        return;
    t_class *c = class_new("jpluginwrapper", as_method(wrapper_new), as_method(wrapper_free), sizeof(PluginWrapper),
                           nullptr, ATOMTYPE_CANT, 0);
    const MethodEntry methods[] = {
        {"refreshparameters", as_method(refreshparameters)},
        {"setparameter", as_method(setparameter)},
        {"getparameter", as_method(getparameter)},
        {"getparametername", as_method(getparametername)},
        {"getparametertext", as_method(getparametertext)},
        {"getparameterlabel", as_method(getparameterlabel)},
        {"getparameterindex", as_method(getparameterindex)},
        {"setprogram", as_method(setprogram)},
        {"getprogramname", as_method(getprogramname)},
        {"setprogramname", as_method(setprogramname)},
        {"getpresetname", as_method(getpresetname)},
        {"getpluginname", as_method(getpluginname)},
        {"setlatency", as_method(setlatency)},
        {"getidtab", as_method(getidtab)},
        {"updatecommand", as_method(nothing)},
        {"setpower", as_method(nothing)},
        {"canclose", as_method(nothing)},
    };
    add_methods(c, methods);
    add_attributes(c);
    class_addattr(c, attribute_new("title", gensym("symbol"), 0, as_method(title_get), as_method(title_set)));
    // These set-up functions receive the same class before it is registered, so what they add is
    // in place when the first wrapper is made.
    perform_class_setup(c);
    preset_class_setup(c);
    layout_class_setup(c);
    editor_class_setup(c);
    class_register(gensym("nobox"), c);
    // wrapper_new allocates from s_class, so it must be set before a wrapper is asked for.
    s_class = c;
    editorview_class_setup();
}
