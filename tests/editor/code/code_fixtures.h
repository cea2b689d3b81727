// What the code editor's tests share: the toolkit for the program, a
// message loop run for a while, a test owner that records the messages an
// editor sends it, and a mouse event made for a component.
#ifndef VYL_TESTS_CODE_FIXTURES_H
#define VYL_TESTS_CODE_FIXTURES_H

#include <gtest/gtest.h>

#include <juce_gui_extra/juce_gui_extra.h>

#include <functional>
#include <string>
#include <vector>

#include "vyl/atom.h"
#include "vyl/attr_args.h"
#include "vyl/internal/types.h"
#include "vyl/internal/class.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/object.h"
#include "vyl/internal/symbol.h"

namespace codetest {

inline void run_for(int ms)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil(ms);
}

inline bool run_until(const std::function<bool()> &done, int ms = 5000)
{
    for (int waited = 0; waited < ms && !done(); waited += 10)
        run_for(10);
    return done();
}

// A test owner: answers "geterrorstatus" with its status and records
// "selectline", "paste", "finddoneclicked" and "compile".
struct t_owner {
    t_object ob;
    const char *status;
};

inline std::vector<std::string> &heard()
{
    static std::vector<std::string> h;
    return h;
}

inline t_object *new_owner(const char *status = nullptr)
{
    static t_class *c = nullptr;
    if (!c) {
        c = class_new("codetestowner", nullptr, nullptr, sizeof(t_owner), nullptr, 0);
        class_addmethod(c, as_method(+[](t_owner *x, const char **out) {
                            if (x->status)
                                *out = x->status;
                        }),
                        "geterrorstatus", ATOMTYPE_CANT, 0);
        class_addmethod(c, as_method(+[](t_owner *, t_ptr_int line) {
                            heard().push_back("selectline " + std::to_string(line));
                        }),
                        "selectline", ATOMTYPE_CANT, 0);
        class_addmethod(c, as_method(+[](t_owner *) { heard().push_back("finddoneclicked"); }), "finddoneclicked",
                        ATOMTYPE_CANT, 0);
        class_addmethod(c, as_method(+[](t_owner *) { heard().push_back("compile"); }), "compile", ATOMTYPE_CANT, 0);
        class_addmethod(c, as_method(+[](t_owner *, t_symbol *, long, t_atom *, t_atom *rv) -> t_kernel_err {
                            heard().push_back("paste");
                            atom_setlong(rv, 1);
                            return 0;
                        }),
                        "paste", ATOMTYPE_GIMMEBACK, 0);
        class_register(gensym("nobox"), c);
    }
    auto *x = static_cast<t_owner *>(object_alloc(c));
    x->status = status;
    return &x->ob;
}

// A mouse event of the main source at a point of the component.
inline juce::MouseEvent mouse_at(juce::Component &c, int x, int y)
{
    const juce::Point<float> p(static_cast<float>(x), static_cast<float>(y));
    return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), p, {}, 0, 0, 0, 0, 0, &c, &c,
                            juce::Time::getCurrentTime(), p, juce::Time::getCurrentTime(), 1, false);
}

inline juce::Colour pixel(juce::Component &c, juce::Point<int> p)
{
    const juce::Image shot = c.createComponentSnapshot(c.getLocalBounds());
    return shot.getPixelAt(p.x, p.y);
}

class CodeTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        juce::MessageManager::getInstance();
    }
    void SetUp() override
    {
        heard().clear();
    }
};

} // namespace codetest

#endif
