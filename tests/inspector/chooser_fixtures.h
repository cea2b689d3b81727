// What the list box tests share: a "chooser" box in a patcher, shown by a
// recording view, with a recording box on each of its six outlets; the
// messages it is sent as text; the texts of its rows; a folder of files
// made for a test; and a stand-in player "sfplay~" that keeps the
// preview's player protocol and records what it is sent.
#ifndef VYL_TESTS_CHOOSER_FIXTURES_H
#define VYL_TESTS_CHOOSER_FIXTURES_H

#include <filesystem>
#include <fstream>

#include "dataview_fixtures.h"
#include "log_capture.h"
#include "recording_objects.h"
#include "vyl/internal/chooser.h"
#include "vyl/jbox.h"
#include "vyl/jpatcher.h"
#include "vyl/mess.h"
#include "vyl/object.h"

namespace choosertest {

using namespace dataviewtest;

// ---- The stand-in player ----

struct Player {
    t_object ob;
    t_atom_long playing;
    double position;
    t_atom_long automatic;
};

inline std::vector<std::string> &player_heard()
{
    static std::vector<std::string> heard;
    return heard;
}

inline void player_controller(Player *x)
{
    t_symbol *name = gensym("__controller__");
    if (name->s_thing)
        object_method(name->s_thing, gensym("link"), x);
}

inline void player_anything(Player *x, t_symbol *s, long argc, t_atom *argv)
{
    std::string text = s->s_name;
    char *words = nullptr;
    long size = 0;
    if (argc > 0 && atom_gettext(argc, argv, &size, &words, 0) == KERNEL_ERR_NONE && words)
        text += std::string(" ") + words;
    sysmem_freeptr(words);
    player_heard().push_back(text);
    if (s == gensym("toggleplay"))
        x->playing = !x->playing;
}

inline void player_getplaystate(Player *x, t_atom_long *playing, double *position, double *)
{
    *playing = x->playing;
    *position = x->position;
}

inline t_class *player_class()
{
    static t_class *c = [] {
        t_class *made = class_new("sfplay~", as_method(+[](t_symbol *, long, t_atom *) -> void * {
                                      return object_alloc(class_findbyname(gensym("box"), gensym("sfplay~")));
                                  }),
                                  nullptr, sizeof(Player), nullptr, ATOMTYPE_GIMME, 0);
        class_addmethod(made, as_method(player_controller), "__controller__", 0);
        class_addmethod(made, as_method(player_anything), "anything", ATOMTYPE_GIMME, 0);
        class_addmethod(made, as_method(player_getplaystate), "getplaystate", ATOMTYPE_CANT, 0);
        class_addattr(made, attr_offset_new("automatic", gensym("long"), 0, nullptr, nullptr, offsetof(Player, automatic)));
        class_register(gensym("box"), made);
        return made;
    }();
    return c;
}

// ---- A folder of files for a test ----

class Folder {
public:
    explicit Folder(std::initializer_list<const char *> files)
    {
        char pattern[] = "/tmp/vyl-chooser-XXXXXX";
        root_ = mkdtemp(pattern);
        for (const char *file : files)
            add(file);
    }
    ~Folder() { std::filesystem::remove_all(root_); }
    void add(const std::string &relative)
    {
        const std::filesystem::path path = root_ + "/" + relative;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path) << "x";
    }
    const std::string &root() const { return root_; }

private:
    std::string root_;
};

// ---- The fixture ----

class ChooserTest : public DataViewTest {
protected:
    static void SetUpTestSuite()
    {
        DataViewTest::SetUpTestSuite();
        chooser_initclass();
        editorsupport::recording_objects_init();
        player_class();
    }
    void SetUp() override
    {
        DataViewTest::SetUp();
        editorsupport::heard_messages().clear();
        player_heard().clear();
    }
    void TearDown() override
    {
        editorsupport::heard_messages().clear();
        DataViewTest::TearDown();
    }

    // A chooser with the attributes given, shown by a recording view, its
    // outlets each wired to a recorder.
    t_object *chooser(const std::string &attributes = "")
    {
        t_object *box = make_text(("@vylclass chooser @patching_rect 10 10 100 100 " + attributes).c_str());
        if (!box)
            return nullptr;
        views.push_back(new_testview(patcher));
        object_method(box, gensym("newpatcherview"), views.back());
        peers.push_back(last_peer());
        for (long i = 0; i < 6; i++) {
            recorders[i] = newobject_fromboxtext(patcher, "trec");
            jpatcher_connectobj(patcher, box, i, recorders[i], 0, 0, nullptr, 0);
        }
        flush();
        return box;
    }
    t_jdataview *view() { return last_peer() ? last_peer()->dataview : nullptr; }
    // The message as text, parsed like a message box's.
    static void send(t_object *box, const std::string &text)
    {
        long argc = 0;
        t_atom *argv = nullptr;
        atom_setparse(&argc, &argv, text.c_str());
        if (argc > 0) {
            if (atom_gettype(argv) == ATOMTYPE_SYM)
                typedmess(box, atom_getsym(argv), short(argc - 1), argv + 1);
            else if (atom_gettype(argv) == ATOMTYPE_LONG)
                typedmess(box, gensym("int"), 1, argv);
            else
                typedmess(box, gensym("float"), 1, argv);
        }
        sysmem_freeptr(argv);
    }
    // What came out, in order, each line "outlet: message".
    std::vector<std::string> outputs()
    {
        std::vector<std::string> said;
        for (const editorsupport::Heard &h : editorsupport::heard_messages())
            for (long i = 0; i < 6; i++)
                if (recorders[i] && jbox_get_object(recorders[i]) == h.object)
                    said.push_back(std::to_string(i) + ": " + h.message);
        editorsupport::heard_messages().clear();
        return said;
    }
    // The items as the table view shows them, after the view's update.
    std::vector<std::string> rows(t_object *box)
    {
        flush();
        std::vector<std::string> texts;
        for (long r = 1, n = jdataview_getnumrows(view()); r <= n; r++) {
            char text[512] = "";
            jdataview_getcelltext(view(), gensym("list"), row(r), text, sizeof text);
            texts.push_back(text);
        }
        (void)box;
        return texts;
    }
    std::string attr_text(t_object *box, const char *name)
    {
        long argc = 0;
        t_atom *argv = nullptr;
        object_attr_getvalueof(box, gensym(name), &argc, &argv);
        char *text = nullptr;
        long size = 0;
        atom_gettext(argc, argv, &size, &text, 0);
        std::string result = text ? text : "";
        sysmem_freeptr(text);
        sysmem_freeptr(argv);
        return result;
    }
    static void set_attr(t_object *box, const char *name, const std::string &text)
    {
        long argc = 0;
        t_atom *argv = nullptr;
        atom_setparse(&argc, &argv, text.c_str());
        object_attr_setvalueof(box, gensym(name), argc, argv);
        sysmem_freeptr(argv);
    }
    static void flush() { let_time_pass(1); }

    t_object *recorders[6] = {};
};

} // namespace choosertest

#endif
