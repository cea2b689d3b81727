// What the snapshot tests share: a fresh home with a folder for snapshot
// files and the clock at noon on 5 January 2024; writers of a small
// payload; and a recording client, an interface box whose whole state is
// one number ("level") that tells of every payload it is given.
#ifndef VYL_TESTS_SNAPSHOT_FIXTURES_H
#define VYL_TESTS_SNAPSHOT_FIXTURES_H

#include <ctime>
#include <string>
#include <vector>

#include "parameter_fixtures.h"
#include "temp_home.h"
#include "vyl/internal/dictionary.h"
#include "vyl/internal/snapshotlist.h"
#include "vyl/internal/special_folders.h"
#include "vyl/snapshot.h"

namespace snaptest {

// Supplies a fixed clock, small dictionary readers, the client box and the SnapshotTest fixture.
// The fixture's SetUp prepares the folder and the clock; client() then creates a box from text,
// fills its fields and only after that sets up its snapshot list, because the client's methods
// read those fields. From then on payloads travel through those methods: one makes a dictionary
// from the level, the other takes a level back and records it. The box class is made once and
// shared by the tests, while the clock has to be put back after each of them.
inline time_t fifth_of_january()
{
    struct tm noon{};
    noon.tm_year = 2024 - 1900;
    noon.tm_mon = 0;
    noon.tm_mday = 5;
    noon.tm_hour = 12;
    // Lets mktime work out daylight saving itself. The time is local, so the date part comes out
    // as 20240105 in any time zone.
    noon.tm_isdst = -1;
    return mktime(&noon);
}

// A null dictionary, a missing key and a null symbol all give empty text, so a failed lookup shows
// up as a failed comparison and not as a crash.
inline std::string symbol_of(t_dictionary *d, const char *key)
{
    t_symbol *s = nullptr;
    return d && dictionary_getsym(d, gensym(key), &s) == KERNEL_ERR_NONE && s ? s->s_name : "";
}

inline t_atom_long long_of(t_dictionary *d, const char *key)
{
    // Starts from a value the tests do not store, so that a null dictionary is not mistaken for a
    // level of 0.
    t_atom_long v = -999;
    if (d)
        dictionary_getlong(d, gensym(key), &v);
    return v;
}

// ---- The recording client ----

struct Client {
    // Has to stay the first member, because the same pointer is used as a box and as a Client.
    t_jbox ob;
    double level;
    long can;
    t_symbol *name;
    bool restore_inside; // asks for another restore while applying
    // A pointer and not a plain vector, since the object system allocates the struct without
    // running C++ constructors. The fixture's client() creates it and client_free deletes it.
    std::vector<double> *applied;
};

inline long client_cansnapshot(Client *x)
{
    return x->can;
}

inline t_symbol *client_snapshotname(Client *x)
{
    return x->name;
}

// Hands a new dictionary to the caller and keeps no pointer to it.
inline void client_createpayload(Client *x, t_symbol **type, t_symbol **subtype, t_symbol **origin,
                                 t_dictionary **payload)
{
    *type = gensym("patcher");
    *subtype = gensym("Undefined");
    *origin = x->name;
    *payload = dictionary_new();
    dictionary_appendfloat(*payload, gensym("level"), x->level);
}

inline void client_applypayload(Client *x, t_dictionary *payload)
{
    double level = -1;
    dictionary_getfloat(payload, gensym("level"), &level);
    // Recorded before the nested restore below, so the vector keeps the payloads in the order they
    // arrived. A payload without a level is recorded as -1.
    x->applied->push_back(level);
    x->level = level;
    if (x->restore_inside)
        object_method_typed(&x->ob.b_ob, gensym("restore"), 0, nullptr, nullptr);
}

// Leaves name and subtype untouched, so a search for this client's files goes by origin and type
// alone.
inline void client_searchdata(Client *x, t_symbol **name, t_symbol **origin, t_symbol **type, t_symbol **subtype)
{
    *origin = x->name;
    *type = gensym("patcher");
}

inline void client_free(Client *x)
{
    // The list is asked for through the box's own method, so it must be freed while the box still
    // works, before jbox_free.
    if (t_object *list = static_cast<t_object *>(object_method(&x->ob.b_ob, gensym("snapshotlist"))))
        object_free(list);
    delete x->applied;
    jbox_free(&x->ob);
}

inline t_class *client_class()
{
    // The static is initialised on the first call, so the class is made and registered once,
    // however many clients follow.
    static t_class *c = [] {
        t_class *made = class_new("snaptest_client", as_method(patchertest::testbox_new), as_method(client_free),
                                  sizeof(Client), nullptr, ATOMTYPE_GIMME, 0);
        jbox_initclass(made, BOXFLAG_DRAWFIRSTIN);
        patchertest::kinds()[made] = patchertest::BoxKind{BOXFLAG_DRAWFIRSTIN, 1, 0, false};
        // ATOMTYPE_CANT marks methods that take raw pointers and are called from C, not by
        // messages made of atoms.
        class_addmethod(made, as_method(client_cansnapshot), "cansnapshot", ATOMTYPE_CANT, 0);
        class_addmethod(made, as_method(client_snapshotname), "snapshotname", ATOMTYPE_CANT, 0);
        class_addmethod(made, as_method(client_createpayload), "createsnapshotpayload", ATOMTYPE_CANT, 0);
        class_addmethod(made, as_method(client_applypayload), "applysnapshotpayload", ATOMTYPE_CANT, 0);
        class_addmethod(made, as_method(client_searchdata), "getsearchdata", ATOMTYPE_CANT, 0);
        class_register(gensym("box"), made);
        return made;
    }();
    return c;
}

class SnapshotTest : public paramtest::ParameterTest {
protected:
    void SetUp() override
    {
        paramtest::ParameterTest::SetUp();
        vyl::files::special_folders_new_run();
        folder = home.folder("snaps");
        snapshot_set_clock(fifth_of_january);
    }
    void TearDown() override
    {
        // The clock is a global hook; left in place, it would give later tests the January date as
        // well.
        snapshot_set_clock(nullptr);
        paramtest::ParameterTest::TearDown();
    }

    // Keeps the folder id and drops the remaining file part, so it is meant for paths of folders.
    static t_pathid home_path(const std::string &posix)
    {
        t_pathid path = 0;
        char rest[MAX_PATH_CHARS];
        path_frompathname(posix.c_str(), &path, rest);
        return path;
    }
    t_pathid folder_path() const { return home_path(folder); }

    // A writer of the payload {"level": 25}.
    static t_object *writer(const char *name, const char *origin)
    {
        t_object *w = snapshotwriter_new(gensym(name), gensym(origin), "patcher", "Undefined", 1);
        t_dictionary *payload = dictionary_new();
        dictionary_appendlong(payload, gensym("level"), 25);
        snapshotwriter_addpayload(w, payload);
        // The writer does not take this dictionary over; it is freed here, and the writer can
        // still write the level of 25 afterwards.
        object_free(payload);
        return w;
    }

    // The path of a snapshot file of another origin, written into the
    // folder (the snapshot folder when none is given).
    std::string foreign_file(const char *name, const char *origin, const std::string &where = "")
    {
        const std::string into = where.empty() ? folder : where;
        t_object *w = writer(name, origin);
        snapshotwriter_addfileref(w, gensym((std::string(name) + ".vylsnap").c_str()), gensym(into.c_str()), -1);
        // EXPECT is needed here, since gtest's ASSERT macros cannot be used in a function that
        // returns a value.
        EXPECT_EQ(snapshotwriter_writefilesnapshot(w), 0);
        object_free(w);
        return into + "/" + name + ".vylsnap";
    }

    // A client box named so, in the patcher, with a snapshot list accepting
    // "patcher" and "list".
    Client *client(const char *name = "synth", t_dictionary *saved = nullptr)
    {
        // The class must be registered before the text below can name it. The counter gives each
        // box its own id: client1, client2 and so on.
        client_class();
        const std::string text = "@vylclass snaptest_client @id client" + std::to_string(++made) +
                                 " @patching_rect 0 0 40 20";
        auto *x = reinterpret_cast<Client *>(make_text(text.c_str()));
        x->level = 0;
        x->can = 1;
        x->name = gensym(name);
        x->restore_inside = false;
        x->applied = new std::vector<double>();
        t_symbol *types[] = {gensym("patcher"), gensym("list")};
        // The count of 2 has to match the array above. A null saved dictionary means the list
        // starts without stored snapshots.
        snapshotlist_setup(&x->ob.b_ob, gensym("snapshotlist"), gensym("snaptest_client"), 2, types, saved, 0);
        return x;
    }

    TempHome home;
    std::string folder;
    long made = 0;
};

} // namespace snaptest

#endif
