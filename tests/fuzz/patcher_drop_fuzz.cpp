// Fuzzes dropping a file onto a patcher, as the canvas does with files
// dragged in from outside: the file is written with the input's bytes and
// dragged by its full name; the patcher offers its actions for the file's
// kind and runs one (the first byte picks the file's suffix, the second
// whether Option is held and which action the menu chooses, the third the
// length of a name made of the next bytes, the rest is the file).
// Besides the memory checkers: every cord joins two boxes of its own
// patcher, the patcher saves, and one undo after a drop that made boxes
// leaves the patcher empty again.
#include <cstddef>
#include <cstdint>
#include <algorithm>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "fuzz_support.h"
#include "patcher_checks.h"
#include "vyl/attribute.h"
#include "vyl/internal/dictionary.h"
#include "vyl/internal/jbox.h"
#include "vyl/internal/jdrag.h"
#include "vyl/internal/jpatcher.h"
#include "vyl/internal/jpatchercontroller.h"
#include "vyl/internal/jpatchline.h"
#include "vyl/internal/kernel_hooks.h"
#include "vyl/internal/sched.h"
#include "vyl/internal/types.h"
#include "vyl/vyl.h"

using vyl::fuzz::box_count;
using vyl::fuzz::require;

namespace {

// The patcher view a drop is told of: its patcher and lock state.
struct DropView {
    t_object ob;
    t_object *patcher;
    t_atom_long locked;
};

void view_dragactive(DropView *, long) {}

t_class *view_class()
{
    static t_class *c = [] {
        t_class *made = class_new("fuzzdropview", nullptr, nullptr, sizeof(DropView), nullptr, 0, 0);
        class_addattr(made, attr_offset_new("patcher", gensym("object"), 0, nullptr, nullptr, offsetof(DropView, patcher)));
        class_addattr(made, attr_offset_new("locked", gensym("long"), 0, nullptr, nullptr, offsetof(DropView, locked)));
        class_addmethod(made, as_method(view_dragactive), "dragactive", ATOMTYPE_CANT, 0);
        class_register(gensym("nobox"), made);
        return made;
    }();
    return c;
}

const char *const k_suffixes[] = {".vylpat", ".pat",  ".vyb", ".txt", ".vylsnip", ".help", ".vylhelp",
                                  ".json",   ".vylproto", ".js",  ".png", ".wav", ""};

std::string s_folder;
unsigned char s_choice = 0;

long check_cords(t_object *patcher, void *)
{
    vyl::fuzz::require_own_cords(patcher);
    return 0;
}

/* A name of the input's bytes, with the two a file name cannot hold changed. */
std::string file_name(const uint8_t *data, size_t size, size_t suffix)
{
    std::string name(reinterpret_cast<const char *>(data), size);
    for (char &c : name)
        if (c == '/' || c == '\0')
            c = '_';
    if (name.empty() || name == "." || name == "..")
        name = "dropped";
    return name + k_suffixes[suffix % (sizeof k_suffixes / sizeof k_suffixes[0])];
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    s_folder = vyl::fuzz::start_in_temp_home("vyl-drop-fuzz") + "/drops";
    mkdir(s_folder.c_str(), 0700);
    scheduler_init();
    sched_init();
    defer_init();
    jpatcher_api_init();
    g_kernel_hooks.post = [](t_object *, long, long, const char *) {};
    static t_jdrag_hooks hooks{};
    hooks.modifiers = [] { return (s_choice & 1) ? 8L : 0L; }; // Option shows the menu
    hooks.menu = [](long count, const t_jdrag_menu_entry *, long, long) { return long(s_choice >> 1) % (count + 1); };
    jdrag_set_hooks(&hooks);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 3)
        return 0;
    s_choice = data[1];
    const size_t namelength = std::min<size_t>(data[2] % 32, size - 3);
    const std::string path = s_folder + "/" + file_name(data + 3, namelength, data[0]);
    {
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char *>(data + 3 + namelength), std::streamsize(size - 3 - namelength));
    }
    auto *patcher = static_cast<t_object *>(object_new_typed(gensym("nobox"), gensym("jpatcher"), 0, nullptr));
    require(patcher != nullptr);
    auto *view = static_cast<DropView *>(object_alloc(view_class()));
    view->patcher = patcher;
    view->locked = 0;
    const char *names[] = {path.c_str()};
    long isnew = 0;
    t_object *drag = jdrag_filedrag(1, names, &isnew);
    require(drag != nullptr);
    jdrag_clearactions(drag);
    if (object_method(patcher, gensym("acceptsdrag"), drag, &view->ob)) {
        object_method(patcher, gensym("dragenter"), drag, &view->ob, nullptr, nullptr, nullptr);
        jdrag_path_process_cb(jdrag_getobject(drag, 0));
        object_method(patcher, gensym("dragdrop"), drag, &view->ob, nullptr, reinterpret_cast<void *>(40),
                      reinterpret_cast<void *>(30));
        object_method(patcher, gensym("dragexit"), drag, &view->ob, nullptr);
    }
    long result = 0;
    jpatcher_traverse(patcher, check_cords, nullptr, &result);
    t_dictionary *saved = dictionary_new();
    require(jpatcher_appendtodictionary(patcher, saved) == 0);
    object_free(saved);
    if (box_count(patcher) > 0) {
        jpatchercontroller_undo(jpatcher_get_controller(patcher));
        require(box_count(patcher) == 0);
    }
    object_free(view);
    object_free(patcher);
    unlink(path.c_str());
    return 0;
}
