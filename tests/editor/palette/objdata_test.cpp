// The object-category database over lookup files in a temporary home: the
// application's file and a package's merged, categories and their order,
// the flags, filters with and without role objects, and bad entries.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "log_capture.h"
#include "temp_home.h"
#include "vyl/internal/files_hooks.h"
#include "vyl/internal/hashtab.h"
#include "vyl/internal/loader.h"
#include "vyl/internal/objdata.h"
#include "vyl/internal/post.h"
#include "vyl/internal/startup.h"
#include "vyl/internal/types.h"
#include "vyl/vyl.h"

namespace {

// Each entry sets up one rule. "gate" puts Unlisted before Basic, "zap" has its category only
// inside the palette dictionary, and "thru" has a lower-case "audio" that must be told apart from
// the "Audio" in "Qex Audio". The expected lists below depend on this exact text, so a new entry
// here changes several tests.
const char *const k_application = R"({
  "print": {"category": ["Basic"], "digest": "Print any message"},
  "gate": {"category": ["Unlisted", "Basic"]},
  "cycle~": {"category": ["Qex Audio"]},
  "zap": {"palette": {"category": ["Vorlem Tools"], "action": "zap", "pic": "zap.svg"}},
  "thru": {"category": ["audio"]}
})";

// "print" repeats a key of the application's file, so its "Extras" must vanish; "Append" is new.
// Its "basic" differs from "Basic" only in case and so makes a category of its own.
const char *const k_package = R"({
  "print": {"category": ["Extras"]},
  "Append": {"category": ["basic"]}
})";

// Path id of the package's interfaces folder; zero means that there is no package. load() sets it,
// package_folders() reads it and TearDown puts it back to zero.
t_pathid s_package = 0;

// Takes the place of the package search through the files hook. It answers the "interfaces"
// subfolder alone, and gives an empty list, not null, for another name or when no package is set.
t_linklist *package_folders(const char *subname, long)
{
    t_linklist *list = linklist_new();
    // The items are path ids cast to pointers, not objects, so the list must hold them as plain
    // data.
    linklist_flags(list, OBJ_FLAG_DATA);
    if (std::strcmp(subname, "interfaces") == 0 && s_package)
        linklist_append(list, reinterpret_cast<void *>(static_cast<intptr_t>(s_package)));
    return list;
}

// A filter callback: a nonzero answer keeps the object. Its first argument is the pointer handed
// to objdata_performfilter after the callback, unused here.
long accept_all(void *, t_symbol *, t_symbol *, t_atom_long, t_symbol *)
{
    return 1;
}

// Keeps the objects whose name contains the text, with case respected: "t" keeps "print" and
// "gate" but not "zap".
long name_has(void *text, t_symbol *name, t_symbol *, t_atom_long, t_symbol *)
{
    return std::strstr(name->s_name, static_cast<const char *>(text)) != nullptr;
}

struct Sorted {
    // The two vectors run in parallel: members[i] holds the object names of the category names[i],
    // both in the order in which gather() met them.
    std::vector<std::string> names;
    std::vector<std::vector<std::string>> members;
};

// Called once for each category of a filter's table. It copies the strings out, so the result
// stays valid after the table is freed. An object without a name shows as "?" instead of being
// left out, which would hide it from the comparisons.
void gather(t_hashtab_entry *entry, Sorted *out)
{
    auto *c = reinterpret_cast<t_objdata_category *>(entry->value);
    out->names.emplace_back(c->name->s_name);
    out->members.emplace_back();
    for (t_atom_long i = 0; i < linklist_getsize(c->objects); ++i) {
        t_symbol *name = nullptr;
        dictionary_getsym(static_cast<t_dictionary *>(linklist_getindex(c->objects, i)), gensym("name"), &name);
        out->members.back().emplace_back(name ? name->s_name : "?");
    }
}

class ObjectData : public ::testing::Test {
protected:
    void SetUp() override
    {
        startup_application();
        g_vyl_mirrortoconsole = 1;
        g_files_hooks.packages_createsubpathlist = package_folders;
    }
    // The database, the hook and the path id are global and outlive the fixture, so each is reset
    // here; otherwise the next test would start with this one's package.
    void TearDown() override
    {
        objdata_clear();
        g_files_hooks.packages_createsubpathlist = nullptr;
        s_package = 0;
    }
    // Makes the folder under the temporary home and returns its path id. The check is an EXPECT
    // because gtest's ASSERT macros return without a value and can't be used in a function that
    // returns one.
    t_pathid folder(const std::string &relative)
    {
        const std::string made = home.folder(relative);
        t_pathid path = 0;
        char rest[MAX_PATH_CHARS];
        EXPECT_EQ(path_frompathname(made.c_str(), &path, rest), 0);
        return path;
    }
    /* The application's file and, when given, one package's. */
    long load(const char *application, const char *package = nullptr, const char *packagefile = "obj-qlookup.json")
    {
        home.file("interfaces/obj-qlookup.json", application);
        if (package) {
            home.file(std::string("pkg/interfaces/") + packagefile, package);
            // Has to be set before the database is read below, since package_folders() gives an
            // empty list while it is zero.
            s_package = folder("pkg/interfaces");
        }
        return objdata_init_from(folder("interfaces"));
    }
    // Reads a filter's table in the order of objdata_categoryname_sort, while the objects within
    // each category keep the order of their list.
    static Sorted sorted(t_hashtab *table)
    {
        Sorted out;
        hashtab_funall_sorted(table, as_method(gather), &out, objdata_categoryname_sort);
        return out;
    }
    /* The stored entry of the name, found through a filter (the database
       keeps it after the table is freed). */
    static t_dictionary *entry_of(const char *name)
    {
        // Goes through a filter that accepts everything, because the objects are reached through
        // their categories. An object in no category is therefore not found, and the result is
        // null.
        t_hashtab *all = objdata_performfilter(accept_all, nullptr, 0, 0, nullptr);
        t_dictionary *found = nullptr;
        long count = 0;
        t_symbol **keys = nullptr;
        hashtab_getkeys(all, &count, &keys);
        for (long k = 0; k < count; ++k) {
            t_object *record = nullptr;
            hashtab_lookup(all, keys[k], &record);
            t_linklist *objects = reinterpret_cast<t_objdata_category *>(record)->objects;
            for (t_atom_long i = 0; i < linklist_getsize(objects); ++i) {
                auto *entry = static_cast<t_dictionary *>(linklist_getindex(objects, i));
                t_symbol *n = nullptr;
                // gensym gives one symbol for one spelling, so comparing the pointers compares the
                // names. An object in several categories matches more than once.
                if (dictionary_getsym(entry, gensym("name"), &n) == 0 && n == gensym(name))
                    found = entry;
            }
        }
        // The array of keys was allocated for this call and is released here; the symbols in it
        // are not.
        sysmem_freeptr(keys);
        object_free(all);
        return found;
    }
    // Gives "-" for a null entry, a missing key or a null symbol, so a test can compare the text
    // without first checking the lookup.
    static std::string text_of(t_dictionary *entry, const char *key)
    {
        t_symbol *value = nullptr;
        return entry && dictionary_getsym(entry, gensym(key), &value) == 0 && value ? value->s_name : "-";
    }
    // gtest builds a new fixture for each test, so each one writes its lookup files into a home of
    // its own.
    TempHome home;
};

} // namespace

TEST_F(ObjectData, TheApplicationsFileWinsAndUnlistedOnlyHidesFromTheDatabase)
{
    ASSERT_EQ(load(k_application, k_package), 0);
    EXPECT_TRUE(objdata_ismemberofcategory(gensym("print"), gensym("Basic")));
    EXPECT_FALSE(objdata_ismemberofcategory(gensym("print"), gensym("Extras"))) << "package entries never replace";
    EXPECT_TRUE(objdata_ismemberofcategory(gensym("Append"), gensym("basic"))) << "new keys of a package join";
    EXPECT_FALSE(objdata_ismemberofcategory(gensym("gate"), gensym("Basic"))) << "Unlisted ends the walk";
    EXPECT_FALSE(objdata_ismemberofcategory(gensym("zap"), gensym("zap")));

    t_hashtab *all = objdata_performfilter(accept_all, nullptr, 0, 0, nullptr);
    ASSERT_NE(all, nullptr);
    const Sorted s = sorted(all);
    object_free(all);
    // "Extras" is missing since the package's "print" was ignored, and "Unlisted" is no category
    // of its own. Capitals come before small letters in byte order, which puts "audio" and "basic"
    // last.
    EXPECT_EQ(s.names, (std::vector<std::string>{"Basic", "Qex Audio", "Vorlem Tools", "audio", "basic"}))
        << "sorted output: Basic first, the others byte-wise";
    EXPECT_EQ(s.members[0], (std::vector<std::string>{"gate", "print"})) << "a filter lists gate under Basic";
}

TEST_F(ObjectData, CategoryNamesGiveFlagsAndPaletteEntriesTheirCopies)
{
    ASSERT_EQ(load(k_application), 0);
    // The flags follow from the category names: "Qex Audio" gives the audio flag but the plain
    // "audio" of "thru" gives none. "zap" gets the palette flag for its palette dictionary and the
    // other for "Vorlem Tools" inside it.
    const struct {
        const char *name;
        t_atom_long flags;
    } cases[] = {{"print", 0}, {"cycle~", OBJDATA_FLAG_AUDIO}, {"zap", OBJDATA_FLAG_PALETTE | OBJDATA_FLAG_VORLEM},
                 {"thru", 0}};
    for (const auto &c : cases) {
        // Starts at a value that no case expects, so that the zero of "print" and "thru" has to be
        // read and can't be a leftover.
        t_atom_long flags = -1;
        dictionary_getlong(entry_of(c.name), gensym("flags"), &flags);
        EXPECT_EQ(flags, c.flags) << c.name;
    }
    t_dictionary *zap = entry_of("zap");
    EXPECT_EQ(text_of(zap, "palette_action"), "zap");
    EXPECT_EQ(text_of(zap, "palette_caption"), "zap") << "the caption defaults to the name";
    EXPECT_EQ(text_of(zap, "pic"), "zap.svg");
    EXPECT_EQ(text_of(entry_of("print"), "palette_caption"), "-") << "only palette entries get copies";
}

TEST_F(ObjectData, TheDatabaseKeepsCategoriesInCaseInsensitiveOrder)
{
    // The names are chosen so that the two orders differ: by bytes "B1" would come before "a3",
    // but without regard to case the order is a3, B1, b2.
    const char *lookup = R"({"b2": {"category": ["Zeta", "alpha"]}, "B1": {"category": ["alpha"]},
                             "a3": {"category": ["Basic", "alpha"]}})";
    ASSERT_EQ(load(lookup), 0);
    t_hashtab *all = objdata_performfilter(accept_all, nullptr, 0, 0, nullptr);
    const Sorted s = sorted(all);
    object_free(all);
    // The categories themselves come out by bytes here, "Zeta" before "alpha", because sorted()
    // applies its own comparison to the table.
    ASSERT_EQ(s.names, (std::vector<std::string>{"Basic", "Zeta", "alpha"}));
    EXPECT_EQ(s.members[2], (std::vector<std::string>{"a3", "B1", "b2"})) << "names ignore case";
}

TEST_F(ObjectData, AFilterNarrowsAndRoleObjectsAddTheirLabelledCategory)
{
    ASSERT_EQ(load(k_application), 0);
    // Of the five names "print", "gate" and "thru" contain a "t". "cycle~" and "zap" don't, and
    // their categories, left without objects, are missing from the result.
    t_hashtab *some = objdata_performfilter(name_has, const_cast<char *>("t"), 0, 0, nullptr);
    Sorted s = sorted(some);
    object_free(some);
    EXPECT_EQ(s.names, (std::vector<std::string>{"Basic", "audio"}));
    EXPECT_EQ(s.members[0], (std::vector<std::string>{"gate", "print"}));

    // A role object answers "execute" and "getlabel" as the query kinds do.
    static t_class *roles = [] {
        // The static initializer runs once in the process, so the class is registered a single
        // time however often the test is repeated.
        t_class *c = class_new("objdatatestrole", nullptr, nullptr, sizeof(t_object), nullptr, 0);
        class_addmethod(
            c, reinterpret_cast<method>(+[](t_object *, t_atom_long *count, t_symbol ***names, t_symbol ***kinds) {
                *count = 3;
                *names = reinterpret_cast<t_symbol **>(sysmem_newptr(3 * sizeof(t_symbol *)));
                *kinds = reinterpret_cast<t_symbol **>(sysmem_newptr(3 * sizeof(t_symbol *)));
                // "echo" has no "t", which shows that the filter is applied to a role object's
                // answers too. "tap" is given before "stutter" but is expected after it, so the
                // answers are also sorted.
                const char *n[] = {"tap", "echo", "stutter"};
                for (int i = 0; i < 3; ++i) {
                    (*names)[i] = gensym(n[i]);
                    (*kinds)[i] = gensym("patcher");
                }
                return static_cast<void *>(nullptr);
            }),
            "execute", ATOMTYPE_CANT, 0);
        class_addmethod(c, reinterpret_cast<method>(+[](t_object *, t_symbol **label) {
                            *label = gensym("Abstractions");
                            return static_cast<void *>(nullptr);
                        }),
                        "getlabel", ATOMTYPE_CANT, 0);
        class_register(gensym("nobox"), c);
        return c;
    }();
    t_object *role = static_cast<t_object *>(object_alloc(roles));
    // A plain array of borrowed pointers: the role object is freed by the test itself, after both
    // filters have run.
    t_object *list[] = {role};
    t_hashtab *without = objdata_performfilter(name_has, const_cast<char *>("t"), 0, 1, list);
    EXPECT_EQ(sorted(without).names.size(), 2u) << "role objects are asked only with flag 2";
    object_free(without);
    t_hashtab *with = objdata_performfilter(name_has, const_cast<char *>("t"), OBJDATA_FLAG_ROLE, 1, list);
    s = sorted(with);
    object_free(with);
    object_free(role);
    ASSERT_EQ(s.names, (std::vector<std::string>{"Basic", "Abstractions", "audio"}));
    EXPECT_EQ(s.members[1], (std::vector<std::string>{"stutter", "tap"}));
}

TEST_F(ObjectData, BadEntriesAreReportedOrDroppedAndBadFilesSkipped)
{
    LogCapture log;
    // "blank" has an empty name before a good one, "number" has no string at all, "odd" is not a
    // dictionary, and "fine" gives a bare string instead of an array.
    const char *lookup = R"({"blank": {"category": ["", "Basic"]}, "number": {"category": [7]},
                             "odd": 12, "fine": {"category": "Basic"}})";
    // The load still answers 0: an unreadable package file is reported, but the application's
    // entries stand. The prefixed file name shows that a package's file may carry more than the
    // plain name.
    ASSERT_EQ(load(lookup, "{ not json", "extra-obj-qlookup.json"), 0);
    EXPECT_TRUE(log.holds("blank has an empty category"));
    EXPECT_TRUE(log.holds("number has an empty category"));
    EXPECT_TRUE(log.holds("objdata_init: error reading dictionary extra-obj-qlookup.json"));
    // The empty name is reported and passed over, and the walk goes on to "Basic" after it.
    EXPECT_TRUE(objdata_ismemberofcategory(gensym("blank"), gensym("Basic")));
    EXPECT_TRUE(objdata_ismemberofcategory(gensym("fine"), gensym("Basic"))) << "one string is one category";
    t_hashtab *all = objdata_performfilter(accept_all, nullptr, 0, 0, nullptr);
    const Sorted s = sorted(all);
    object_free(all);
    EXPECT_EQ(s.members.at(0), (std::vector<std::string>{"blank", "fine"})) << "an entry that is no object is dropped";
}

TEST_F(ObjectData, WithoutALookupFileNothingIsListed)
{
    LogCapture log;
    // The folder exists but holds no lookup file. That is a failure, -1, unlike a bad package
    // file.
    EXPECT_EQ(objdata_init_from(folder("empty")), -1);
    EXPECT_TRUE(log.holds("no obj-qlookup.json in your interfaces folder"));
    // With no database the filter gives null and not an empty table, so callers have to check
    // before they use or free it.
    EXPECT_EQ(objdata_performfilter(accept_all, nullptr, 0, 0, nullptr), nullptr);
    EXPECT_FALSE(objdata_ismemberofcategory(gensym("print"), gensym("Basic")));
}

TEST_F(ObjectData, AFilterResultOutlivesTheDatabase)
{
    ASSERT_EQ(load(k_application), 0);
    t_hashtab *all = objdata_performfilter(accept_all, nullptr, 0, 0, nullptr);
    // Cleared while the table is still held. sorted() then reads names out of the categories'
    // object dictionaries, so the result has to keep those alive by itself.
    objdata_clear();
    const Sorted s = sorted(all);
    object_free(all);
    EXPECT_EQ(s.members.at(0), (std::vector<std::string>{"gate", "print"}));
}

TEST_F(ObjectData, AnObjectJoinsACategoryOnceAndTheApplicationAsksByMessage)
{
    ASSERT_EQ(load(k_application), 0);
    // Checked first, so that the membership found later can only come from the messages below.
    EXPECT_FALSE(objdata_ismemberofcategory(gensym("zap"), gensym("Basic")));
    // Through the application object, twice: the second changes nothing.
    t_object *app = vylapp_get();
    ASSERT_NE(app, nullptr);
    for (int i = 0; i < 2; ++i) {
        t_atom args[2];
        atom_setsym(args, gensym("zap"));
        atom_setsym(args + 1, gensym("Basic"));
        object_method_typed(app, gensym("addobjecttocategory"), 2, args, nullptr);
    }
    t_dictionary *found = nullptr;
    ASSERT_TRUE(objdata_getobjectbynameincategory(gensym("Basic"), gensym("zap"), &found));
    EXPECT_EQ(text_of(found, "name"), "zap");
    t_hashtab *all = objdata_performfilter(accept_all, nullptr, 0, 0, nullptr);
    const Sorted s = sorted(all);
    object_free(all);
    ASSERT_EQ(s.names.at(0), "Basic");
    EXPECT_EQ(s.members.at(0), (std::vector<std::string>{"gate", "print", "zap"})) << "in name order, once";
    // Its palette categories name the new one once too.
    t_object *palette = nullptr;
    // The entry's own palette dictionary has to follow the change as well, not just the category's
    // list of objects.
    ASSERT_EQ(dictionary_getdictionary(found, gensym("palette"), &palette), 0);
    long count = 0;
    t_atom *atoms = nullptr;
    // This makes a copy of the atoms, which the test has to free; the symbols read from them stay
    // valid afterwards.
    dictionary_copyatoms(reinterpret_cast<t_dictionary *>(palette), gensym("category"), &count, &atoms);
    std::vector<std::string> categories;
    for (long i = 0; i < count; ++i)
        categories.emplace_back(atom_getsym(atoms + i)->s_name);
    sysmem_freeptr(atoms);
    EXPECT_EQ(categories, (std::vector<std::string>{"Vorlem Tools", "Basic"}));

    // Unknown objects and categories change nothing.
    struct Case {
        const char *name, *category;
    };
    // One case has an unknown object in a known category, the other a known object in an unknown
    // category. Neither may create what is missing.
    for (const Case &c : {Case{"nosuch", "Basic"}, Case{"print", "Nowhere"}}) {
        objdata_addobjecttocategory(gensym(c.name), gensym(c.category));
        EXPECT_FALSE(objdata_ismemberofcategory(gensym(c.name), gensym(c.category))) << c.name << " " << c.category;
    }
    EXPECT_FALSE(objdata_getobjectbynameincategory(gensym("Basic"), gensym("nosuch"), &found));
    // The pointer still held "zap" from the earlier lookup, so null here shows that a failed
    // lookup clears it.
    EXPECT_EQ(found, nullptr);
}

TEST_F(ObjectData, ABadgeIsKeptPerCategoryAndReachedThroughItsSymbol)
{
    ASSERT_EQ(load(k_application), 0);
    // A badge can be any object; an empty dictionary is simply an easy one to make.
    t_object *badge = reinterpret_cast<t_object *>(dictionary_new());
    t_object *app = vylapp_get();
    t_atom args[2];
    atom_setsym(args, gensym("Basic"));
    atom_setobj(args + 1, badge);
    object_method_typed(app, gensym("setbadgeforcategory"), 2, args, nullptr);
    EXPECT_EQ(objdata_getcategorybadge(gensym("Basic")), badge);
    EXPECT_EQ(objdata_getcategorybadge(gensym("audio")), nullptr);
    // Others reach the questions through the symbols' things.
    auto badge_of = reinterpret_cast<t_object *(*)(t_symbol *)>(gensym("objdata_getcategorybadge")->s_thing);
    // The symbol's thing holds the address of a function, not an object, so it must be cast to the
    // exact signature before the call.
    auto member = reinterpret_cast<long (*)(t_symbol *, t_symbol *)>(gensym("objdata_ismemberofcategory")->s_thing);
    ASSERT_NE(badge_of, nullptr);
    ASSERT_NE(member, nullptr);
    EXPECT_EQ(badge_of(gensym("Basic")), badge);
    EXPECT_TRUE(member(gensym("print"), gensym("Basic")));
    // The database never frees a badge: the owner does, after forgetting it.
    objdata_setcategorybadge(gensym("Basic"), nullptr);
    EXPECT_EQ(objdata_getcategorybadge(gensym("Basic")), nullptr);
    // Put back so that the database is cleared while it holds a badge. If clearing freed the
    // badge, the object_free at the end would free it a second time.
    objdata_setcategorybadge(gensym("Basic"), badge);
    objdata_clear();
    object_free(badge);
}
