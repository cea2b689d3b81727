// Random runs of edits (moves, attribute changes, new and removed boxes,
// new and removed cords, alignments, stacking, menu edits, duplicates,
// lined-up connections and bends removed, groups made and dissolved, some
// close enough in time to join the edit before), undos and redos on a
// patcher of test boxes, checked against a model of the history: every
// undo and redo must give back exactly the saved form of the boxes at that
// point, so undoing everything gives the original and redoing everything
// the final one.
#include "editing_fixtures.h"

#include <cmath>
#include <random>
#include <regex>

namespace {

using namespace editingtest;

class UndoProperty : public EditingTest {
protected:
    // The saved form without the cords' sending order: where destinations
    // differ in place the order follows from the places, which are
    // compared; among destinations at one place it is the order the cords
    // were made in, which a box brought back by an undo does not keep.
    std::string state() const
    {
        static const std::regex order("\t*\"order\" : [0-9]+,\n");
        return std::regex_replace(saved_form(), order, "");
    }

    std::vector<t_object *> boxes() const
    {
        std::vector<t_object *> all;
        for (t_object *b = jpatcher_get_firstobject(patcher); b; b = jbox_get_nextobject(b))
            all.push_back(b);
        return all;
    }
    long undo_count() const
    {
        return static_cast<long>(linklist_getsize(manager()->u_undo));
    }
    long redo_count() const
    {
        return static_cast<long>(linklist_getsize(manager()->u_redo));
    }

    void make_box(int serial, double x)
    {
        std::string text =
            "@vylclass ebox @id obj-n" + std::to_string(serial) + " @patching_rect " + std::to_string(x) + " 30 40 20";
        t_dictionary *d = dictionary_fromtext(text.c_str());
        t_dictionary *wrapper = dictionary_new();
        dictionary_appenddictionary(wrapper, gensym("box"), &d->d_ob);
        t_object *dicts[1] = {&wrapper->d_ob};
        jpatchercontroller_newobjects(controller, 0, 1, dicts);
        object_free(wrapper);
    }
    void remove_boxes(std::vector<t_object *> chosen)
    {
        std::vector<t_atom> atoms;
        for (t_object *b : chosen)
            atoms.push_back(atom_of(b));
        jpatchercontroller_removeobjects(controller, static_cast<long>(atoms.size()), atoms.data());
    }

    std::vector<t_object *> cords() const
    {
        std::vector<t_object *> all;
        for (t_object *line = jpatcher_get_firstline(patcher); line; line = jpatchline_get_nextline(line))
            all.push_back(line);
        return all;
    }
    // A cord from outlet `outlet` of `from` to inlet `inlet` of `to`, as a
    // "newlines" edit.
    void connect(t_object *from, long outlet, t_object *to, long inlet)
    {
        t_dictionary *inner = dictionary_new();
        t_atom end[2];
        atom_setsym(end, jbox_get_id(from));
        atom_setlong(end + 1, outlet);
        dictionary_appendatoms(inner, gensym("source"), 2, end);
        atom_setsym(end, jbox_get_id(to));
        atom_setlong(end + 1, inlet);
        dictionary_appendatoms(inner, gensym("destination"), 2, end);
        t_dictionary *d = dictionary_new();
        dictionary_appenddictionary(d, gensym("patchline"), &inner->d_ob);
        t_atom a = atom_of(&d->d_ob);
        object_method_typed(controller, gensym("newlines"), 1, &a, nullptr);
        object_free(d);
    }

    // A controller message as registered.
    void send(t_symbol *message, std::vector<t_atom> &atoms)
    {
        auto fn = reinterpret_cast<t_atom_long (*)(t_object *, t_symbol *, long, t_atom *)>(
            reinterpret_cast<void (*)()>(zgetfn(controller, message)));
        ASSERT_NE(fn, nullptr) << message->s_name;
        fn(controller, message, static_cast<long>(atoms.size()), atoms.data());
    }

    // One random edit.
    void edit(std::mt19937 &random, int &serial)
    {
        std::vector<t_object *> all = boxes();
        std::uniform_int_distribution<int> kind(0, all.empty() ? 0 : 12);
        std::uniform_real_distribution<double> place(0, 400);
        auto pick = [&] { return all[std::uniform_int_distribution<size_t>(0, all.size() - 1)(random)]; };
        switch (kind(random)) {
        case 0: make_box(++serial, place(random)); break;
        case 1: move(pick(), std::round(place(random)), std::round(place(random))); break;
        case 2: set_hint(pick(), ("h" + std::to_string(random() % 5)).c_str()); break;
        case 3: connect(pick(), static_cast<long>(random() % 2), pick(), static_cast<long>(random() % 2)); break;
        case 4: {
            std::vector<t_object *> lines = cords();
            if (!lines.empty()) {
                t_atom cord = atom_of(lines[random() % lines.size()]);
                jpatchercontroller_removelines(controller, 1, &cord);
            }
            break;
        }
        case 5:
        case 6: {
            // An alignment or distribution over three boxes (or fewer).
            static const char *const modes[] = {"align_left", "align_middle", "distribute_horizontally",
                                                "distribute_vertically"};
            std::vector<t_atom> atoms(2);
            atom_setsym(&atoms[0], gensym("patching_rect"));
            const char *mode = modes[random() % 4];
            atom_setsym(&atoms[1], gensym(mode));
            for (int k = 0; k < 3; ++k)
                atoms.push_back(atom_of(pick()));
            t_symbol *message = gensym(mode[0] == 'a' ? "alignboxes_specific" : "distribute");
            send(message, atoms);
            break;
        }
        case 7: {
            static const char *const stacking[] = {"bringtofront", "sendtoback", "includebg",  "excludebg",
                                                   "hide",         "show",       "ignoreclick"};
            std::vector<t_atom> atoms = {atom_of(pick())};
            send(gensym(stacking[random() % 7]), atoms);
            break;
        }
        case 8: {
            t_atom one = atom_of(pick());
            jpatchercontroller_duplicateboxes(controller, 1, &one);
            break;
        }
        case 9: {
            std::vector<t_atom> atoms;
            for (t_object *b : all)
                atoms.push_back(atom_of(b));
            jpatchercontroller_alignconnections_imp(controller, nullptr, static_cast<long>(atoms.size()), atoms.data());
            break;
        }
        case 10: {
            std::vector<t_object *> lines = cords();
            if (!lines.empty())
                jpatchercontroller_removesegment(controller, lines[random() % lines.size()], 0);
            break;
        }
        case 11: {
            // Two boxes grouped (into a new group, overlapping any they are
            // in), or some boxes taken out of their groups, which may leave
            // the rest of a group standing.
            std::vector<t_atom> atoms = {atom_of(pick()), atom_of(pick())};
            if (random() % 2)
                atoms.pop_back();
            send(gensym(atoms.size() == 2 ? "boxgroup_create" : "boxgroup_delete"), atoms);
            break;
        }
        default: {
            std::vector<t_object *> chosen = {pick()};
            if (all.size() > 2 && random() % 2)
                chosen.push_back(pick());
            if (chosen.size() == 2 && chosen[0] == chosen[1])
                chosen.pop_back();
            remove_boxes(chosen);
        }
        }
    }
};

TEST_F(UndoProperty, EveryUndoAndRedoGivesBackTheStateItNames)
{
    for (unsigned seed = 1; seed <= 40; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        std::vector<t_object *> made;
        for (int k = 0; k < 4; ++k)
            made.push_back(box(("obj-" + std::to_string(k)).c_str(), 50.0 * k));
        for (int k = 0; k < 3; ++k)
            jpatcher_connectobj(patcher, made[k], 0, made[k + 1], 1, 0, nullptr, 0);
        jpatcher_connectobj(patcher, made[0], 0, made[3], 0, 0, nullptr, 0);
        ASSERT_EQ(cords().size(), 4u);
        controller = jpatcher_get_controller(patcher);
        std::mt19937 random(seed);
        // The states of the history; `position` is the current one.
        std::vector<std::string> history = {state()};
        size_t position = 0;
        double now = 10000;
        int serial = 0;
        for (int step = 0; step < 60; ++step) {
            now += std::uniform_int_distribution<int>(0, 300)(random);
            at(now);
            const int action = std::uniform_int_distribution<int>(0, 9)(random);
            if (action < 2 && jpatchercontroller_canundo(controller)) {
                jpatchercontroller_undo(controller);
                ASSERT_EQ(state(), history[--position]) << "undo at step " << step;
            } else if (action < 4 && jpatchercontroller_canredo(controller)) {
                jpatchercontroller_redo(controller);
                ASSERT_EQ(state(), history[++position]) << "redo at step " << step;
            } else {
                const long undos = undo_count();
                edit(random, serial);
                const std::string after = state();
                if (undo_count() > undos) {
                    history.resize(position + 1);
                    history.push_back(after);
                    ++position;
                } else {
                    // Joined the edit before it, or changed nothing.
                    if (redo_count() == 0)
                        history.resize(position + 1);
                    ASSERT_TRUE(position > 0 || after == history[0]) << "a change without history at " << step;
                    history[position] = after;
                }
            }
            ASSERT_EQ(static_cast<size_t>(undo_count()), position);
            ASSERT_EQ(history.size(), position + 1 + static_cast<size_t>(redo_count()));
        }
        while (jpatchercontroller_undo(controller) == 0)
            ASSERT_EQ(state(), history[--position]);
        EXPECT_EQ(position, 0u);
        EXPECT_EQ(jpatcher_getdirty(patcher), 0);
        while (jpatchercontroller_redo(controller) == 0)
            ASSERT_EQ(state(), history[++position]);
        EXPECT_EQ(state(), history.back());
        object_free(patcher);
        patcher = new_patcher();
    }
}

} // namespace
