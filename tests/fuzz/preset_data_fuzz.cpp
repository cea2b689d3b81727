// Fuzzes what a preset box takes from outside: the input's first byte
// chooses its saved "preset_data" (JSON), a preset file, an old patcher's
// slot lines, or a storage box's answer to "usedslotlist".  Each box then
// recalls, saves, stores and clears, in a patcher of two interface boxes
// that answer "preset".
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "vyl/internal/dictionary.h"
#include "vyl/internal/class.h"
#include "vyl/internal/jbox.h"
#include "vyl/internal/jpatcher.h"
#include "vyl/internal/objects_hooks.h"
#include "vyl/internal/preset.h"
#include "vyl/internal/sched.h"
#include "vyl/internal/types.h"
#include "vyl/preset.h"
#include "vyl/vyl.h"

using vyl::fuzz::require;

namespace {

struct Ui {
    t_jbox box;
    t_atom_long value;
};

t_class *s_ui = nullptr;
t_object *s_patcher = nullptr;
std::string s_home;
std::vector<t_atom_long> s_used;

void ui_int(Ui *x, t_atom_long n)
{
    x->value = n;
}

void ui_preset(Ui *x)
{
    preset_int(x, x->value);
}

void *ui_new(t_symbol *, long argc, t_atom *argv)
{
    auto *x = static_cast<Ui *>(object_alloc(s_ui));
    if (jbox_new(&x->box, 0, argc, argv) != KERNEL_ERR_NONE) {
        object_free(x);
        return nullptr;
    }
    jbox_ready(&x->box);
    return x;
}

void ui_free(Ui *x)
{
    jbox_free(&x->box);
}

/* A storage box answering the input's numbers. */
t_kernel_err storage_used(Ui *, long *count, t_atom_long **slots)
{
    *count = static_cast<long>(s_used.size());
    *slots = reinterpret_cast<t_atom_long *>(sysmem_newptr(static_cast<long>(sizeof(t_atom_long) * (s_used.size() + 1))));
    std::memcpy(*slots, s_used.data(), sizeof(t_atom_long) * s_used.size());
    return KERNEL_ERR_NONE;
}

void storage_anything(Ui *, t_symbol *, long, t_atom *) {}

void make_classes()
{
    s_ui = class_new("fuzzui", as_method(ui_new), as_method(ui_free), sizeof(Ui), nullptr, ATOMTYPE_GIMME, 0);
    s_ui->c_flags |= CLASS_FLAG_NEWDICTIONARY;
    class_addmethod(s_ui, as_method(ui_int), "int", ATOMTYPE_LONG, 0);
    class_addmethod(s_ui, as_method(ui_preset), "preset", 0);
    jbox_initclass(s_ui, 0);
    class_register(gensym("box"), s_ui);
    t_class *storage = class_new("pattrstorage", as_method(ui_new), as_method(ui_free), sizeof(Ui), nullptr,
                                 ATOMTYPE_GIMME, 0);
    storage->c_flags |= CLASS_FLAG_NEWDICTIONARY;
    for (const char *selector : {"store", "delete", "read", "write", "int"})
        class_addmethod(storage, as_method(storage_anything), selector, ATOMTYPE_GIMME, 0);
    class_addmethod(storage, as_method(storage_used), "usedslotlist", ATOMTYPE_CANT, 0);
    jbox_initclass(storage, 0);
    class_register(gensym("box"), storage);
}

t_object *box_from_text(const char *text)
{
    return newobject_sprintf(s_patcher, "%s", text);
}

/* What every box is put through, whatever it took. */
void exercise(t_object *preset)
{
    if (!preset)
        return;
    object_method(preset, gensym("loadbang"));
    for (t_atom_long n = 0; n <= 6; ++n)
        object_method(preset, gensym("int"), n);
    t_dictionary *saved = dictionary_new();
    object_method(preset, gensym("jsave"), saved);
    object_free(saved);
    object_method(preset, gensym("store"), 2L);
    object_method(preset, gensym("int"), 2L);
    object_method(preset, gensym("clear"), -1L);
    object_free(preset);
}

void from_saved_data(const std::string &json)
{
    t_dictionary *d = dictionary_fromjson(("{\"box\":{\"vylclass\":\"preset\",\"patching_rect\":[0,0,100,40],"
                                           "\"preset_data\":" + json + "}}").c_str());
    if (!d)
        return;
    t_object *preset = newobject_fromdictionary(s_patcher, d);
    object_free(d);
    exercise(preset);
}

void from_file(const std::string &text)
{
    const std::string file = s_home + "/slots.vylpresets";
    std::ofstream(file, std::ios::binary) << text;
    t_object *preset = box_from_text("@vylclass preset @patching_rect 0 0 100 40");
    t_atom name;
    atom_setsym(&name, gensym(file.c_str()));
    object_method_typed(preset, gensym("read"), 1, &name, nullptr);
    sched_dequeue();
    exercise(preset);
}

void from_old_lines(const std::string &text)
{
    auto *collector = static_cast<t_object *>(g_objects_hooks.vpreset_new(0));
    require(collector != nullptr);
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        long argc = 0;
        t_atom *argv = nullptr;
        atom_setparse(&argc, &argv, text.substr(start, end - start).c_str());
        object_method_typed(collector, gensym("append"), argc, argv, nullptr);
        sysmem_freeptr(argv);
        start = end + 1;
    }
    exercise(box_from_text("@vylclass preset @patching_rect 0 0 100 40"));
    if (gensym("#X")->s_thing == collector)
        object_free(collector);
}

void from_storage_answer(const uint8_t *data, size_t size)
{
    s_used.assign(size / sizeof(t_atom_long), 0);
    std::memcpy(s_used.data(), data, s_used.size() * sizeof(t_atom_long));
    t_object *storage = box_from_text("@vylclass pattrstorage @patching_rect 0 0 20 20 @varname keeper");
    t_object *preset = box_from_text("@vylclass preset @patching_rect 0 0 100 40 @pattrstorage keeper");
    sched_dequeue();
    object_notify(storage, gensym("slot_modified"), nullptr);
    exercise(preset);
    object_free(storage);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (!s_patcher) {
        s_home = vyl::fuzz::start_in_temp_home("preset-fuzz");
        jpreset_initclass();
        make_classes();
        s_patcher = static_cast<t_object *>(object_new_typed(gensym("nobox"), gensym("jpatcher"), 0, nullptr));
        box_from_text("@vylclass fuzzui @patching_rect 0 100 20 20 @id obj-2");
        box_from_text("@vylclass fuzzui @patching_rect 0 130 20 20 @id obj-3");
    }
    if (size < 1)
        return 0;
    const std::string text(reinterpret_cast<const char *>(data + 1), size - 1);
    switch (data[0] % 4) {
    case 0: from_saved_data(text); break;
    case 1: from_file(text); break;
    case 2: from_old_lines(text); break;
    default: from_storage_answer(data + 1, size - 1); break;
    }
    return 0;
}
