// What the Parameters window's tests share: a patcher "synth" whose hub
// holds a Float, an Int and an Enum parameter of "ptest_valued" boxes
// ("gain", "gate" with the short name "ga", "wave"), a "dict" Blob of two
// entries ("data") and an orphan ("old"); the window opened through the
// hub, its table shown in a recording view, and the table's answers.
#ifndef VYL_TESTS_PARAMS_WINDOW_FIXTURES_H
#define VYL_TESTS_PARAMS_WINDOW_FIXTURES_H

#include <algorithm>
#include <string>
#include <vector>

#include "dataview_fixtures.h"
#include "jpatcher_record.h"
#include "parameter_fixtures.h"
#include "param_hub_window_record.h"
#include "recording_view.h"
#include "temp_home.h"
#include "vyl/internal/jcolor.h"
#include "vyl/internal/jpatchercontroller.h"
#include "vyl/internal/param_windows.h"
#include "vyl/jdataview.h"
#include "vyl/path_names.h"
#include "vyl/preferences.h"
#include "vyl/scheduler.h"

namespace paramwindowtest {

using namespace paramtest;
using vyl::paramwindows::t_param_hub_window;
using vyl::paramwindows::t_param_hub_windata;

// Builds the hub's parameters first and the window only when a test calls open(). table(), dv()
// and the helpers that use them follow the window's pointers without a check, so they may be
// called only while it is open.
class ParamsWindowTest : public ParameterTest {
protected:
    void SetUp() override
    {
        ParameterTest::SetUp();
        // Made before the window classes, so that whatever the window saves or reads lies in a
        // home of this test's own. It is the last thing TearDown lets go.
        home = std::make_unique<TempHome>();
        jdataview_initclass();
        param_set_window_classes(nullptr, param_hub_window_initclass);
        // Drops a window position that an earlier test may have left in memory.
        param_hub_window_forget_rect();
        // From here on data views get recording peers; TearDown puts the default maker back for
        // other tests.
        jdataview_setpeermaker(dataviewtest::make_recording_peer);
        const t_jrgba grey = {0.55, 0.55, 0.55, 1};
        jcolor_initclass();
        jcolor_new(gensym("inspector_disabled_text"), &grey, nullptr, 0, nullptr, nullptr);
        object_attr_setsym(patcher, gensym("name"), gensym("synth"));
        valued_class("ptest_valued");
        // Orders 2, 1 and 3 are not the order of creation, so sorting by parameter order gives
        // gate, gain, wave and can be told from the order they were made in.
        gain = number("gain", TYPE_FLOAT, "gain", 2);
        gate = number("gate", TYPE_INT, "ga", 1);
        wave = number("wave", TYPE_ENUM, "wave", 3);
        data = object_box("dict");
        enable(data);
        object_attr_setsym(&object_parameter_getparameter(data)->ob, gensym("parameter_longname"), gensym("data"));
        for (const char *key : {"a", "b"}) {
            t_atom entry[2];
            atom_setsym(entry, gensym(key));
            atom_setlong(entry + 1, 1);
            object_method_typed(data, gensym("set"), 2, entry, nullptr);
        }
        old = loaded(owner(), "old");
        object_attr_setlong(&old->ob, gensym("parameter_bogus"), 1);
        // Sent only once all parameters have their names, types and orders, with "gather" before
        // "swap".
        object_method(hub(), gensym("gather"), 0);
        object_method(hub(), gensym("swap"));
    }
    void TearDown() override
    {
        // A test may have closed the window already, so it is freed only if the hub still has one.
        // The peers and views follow after it.
        if (param_hub_getwindow(hub()))
            object_free(window()->patcher);
        for (dataviewtest::RecordingPeer *peer : peers)
            delete peer;
        peers.clear();
        for (t_object *v : views)
            object_free(v);
        views.clear();
        jdataview_setpeermaker(vyl::inspector::dataview_defaultpeermaker());
        ParameterTest::TearDown();
        home.reset();
    }

    // A "ptest_valued" parameter of that type, long and short name and order.
    t_param_object *number(const char *name, long type, const char *shortname, long order)
    {
        // The box must be enabled before its parameter is fetched and given its attributes.
        t_object *x = object_box("ptest_valued");
        enable(x);
        t_param_object *r = object_parameter_getparameter(x);
        object_attr_setlong(&r->ob, gensym("parameter_type"), type);
        object_attr_setsym(&r->ob, gensym("parameter_longname"), gensym(name));
        object_attr_setsym(&r->ob, gensym("parameter_shortname"), gensym(shortname));
        object_attr_setlong(&r->ob, gensym("parameter_order"), order);
        return r;
    }
    t_object *hub() { return parameter_get_hub_for_patcher(patcher, 1); }
    t_param_hub_window *window() { return reinterpret_cast<t_param_hub_window *>(param_hub_getwindow(hub())); }
    t_param_hub_windata *table() { return reinterpret_cast<t_param_hub_windata *>(window()->viewer); }
    t_jdataview *dv() { return table()->dv; }
    // Opens the window and shows its table in a recording view.
    dataviewtest::RecordingPeer *open()
    {
        object_method(hub(), gensym("show_window"));
        // Callers should check for null: it means the hub opened no window.
        if (!param_hub_getwindow(hub()))
            return nullptr;
        t_object *view = dataviewtest::new_testview();
        views.push_back(view);
        object_method(&table()->box.b_ob, gensym("newpatcherview"), view);
        // last_peer() answers the newest peer, so it has to be asked right after the table has
        // been given the view. TearDown deletes the peer and frees the view.
        peers.push_back(dataviewtest::last_peer());
        peers.back()->reportsSort = true;
        return peers.back();
    }
    void close() { object_free(window()->patcher); }

    std::string text(const char *column, t_param_object *r)
    {
        // Starts empty, so a cell that writes nothing reads as an empty string.
        char out[256] = "";
        jdataview_getcelltext(dv(), gensym(column), &r->ob, out, sizeof out);
        return out;
    }
    // The long names of the rows, in the table's order.
    std::vector<std::string> rows()
    {
        std::vector<std::string> out;
        t_rowref *all = jdataview_getallrows(dv());
        // The array ends with a null entry and may itself be null. It is freed here once the names
        // have been copied.
        for (long k = 0; all && all[k]; ++k)
            out.push_back(object_attr_getsym(static_cast<t_object *>(all[k]), gensym("parameter_longname"))->s_name);
        sysmem_freeptr(all);
        return out;
    }
    // "Item" or "(Item)" for a disabled one.
    std::vector<std::string> menu(const char *column, t_param_object *r)
    {
        t_atom items[32];
        // count goes in as the room in items, 32, and comes back as the number of entries.
        long count = 32, current = -1;
        char *enabled = nullptr;
        jdataview_getcellmenu(dv(), gensym(column), &r->ob, &count, items, &enabled, &current);
        std::vector<std::string> out;
        for (long k = 0; k < count; ++k) {
            const std::string name = atom_getsym(items + k)->s_name;
            // No enabled array at all means that every item is enabled.
            out.push_back(enabled && !enabled[k] ? "(" + name + ")" : name);
        }
        sysmem_freeptr(enabled);
        return out;
    }
    void edit(const char *column, t_param_object *r, const std::string &typed)
    {
        long count = 0;
        t_atom *atoms = nullptr;
        // Typed text becomes atoms as a user's entry would, so "1 2" sets the cell with two
        // values. The parser allocates them and they are freed below.
        atom_setparse(&count, &atoms, typed.c_str());
        jdataview_setcellvalue(dv(), gensym(column), &r->ob, count, atoms);
        sysmem_freeptr(atoms);
    }
    // Picks an entry of the "tool" column's menu by its number, through the same cell-setting call
    // that edit() uses.
    void tool(t_param_object *r, long item)
    {
        t_atom a;
        atom_setlong(&a, item);
        jdataview_setcellvalue(dv(), gensym("tool"), &r->ob, 1, &a);
    }
    // Where the window keeps its state.
    static std::string prefs_file()
    {
        // Looked up on each call and not kept, because SetUp makes a new home for every test.
        short path = 0;
        char folder[MAX_PATH_CHARS] = "";
        preferences_path("", 1, &path);
        path_toabsolutesystempath(path, "", folder);
        return std::string(folder) + "/parameter_window.json";
    }

    std::unique_ptr<TempHome> home;
    t_param_object *gain = nullptr, *gate = nullptr, *wave = nullptr, *old = nullptr;
    t_object *data = nullptr;
    std::vector<dataviewtest::RecordingPeer *> peers;
    std::vector<t_object *> views;
};

} // namespace paramwindowtest

#endif
