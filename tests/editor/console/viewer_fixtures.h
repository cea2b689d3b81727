// What the console view tests share: a private console store, posting
// objects of two small classes that name themselves and sit in a patcher
// of the test's choosing, the recording owner in
// place of the viewer box, and a model made over both.
#ifndef VYL_TESTS_CONSOLE_VIEW_VIEWER_FIXTURES_H
#define VYL_TESTS_CONSOLE_VIEW_VIEWER_FIXTURES_H

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "event_viewer_model.h"
#include "recording_console_owner.h"
#include "vyl/internal/class.h"
#include "vyl/internal/console.h"
#include "vyl/internal/obex.h"
#include "vyl/internal/object.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/types.h"
#include "vyl/internal/vylpcre.h"
#include "vyl/clock.h"
#include "vyl/post.h"

namespace viewertest {

struct Source {
    t_object ob;
    void *obex;
    t_symbol *postname;
};

inline void source_postname(Source *x, t_symbol **name)
{
    if (x->postname)
        *name = x->postname;
}

inline t_class *source_class(const char *name)
{
    t_class *c = class_new(name, nullptr, nullptr, sizeof(Source), nullptr, 0);
    class_obexoffset_set(c, offsetof(Source, obex));
    class_addmethod(c, as_method(source_postname), "postname", ATOMTYPE_CANT, 0);
    class_register(gensym("nobox"), c);
    return c;
}

class ViewerTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        vylwindow_initclass();
        vylpcre_init();
    }
    void SetUp() override
    {
        store = vylwindow_new();
        owner = editorsupport::recording_console_owner_new();
    }
    void TearDown() override
    {
        model.reset();
        vylwindow_free(store);
        // Last made first: an object goes before the patcher it names.
        for (auto x = owned.rbegin(); x != owned.rend(); ++x)
            object_free(*x);
        object_free(owner);
    }

    // A posting object of "consoleviewtest_source" (or of the other class),
    // named, in a patcher when one is given.
    Source *source(const char *name, t_object *patcher = nullptr, bool other = false)
    {
        static t_class *const first = source_class("consoleviewtest_source");
        static t_class *const second = source_class("consoleviewtest_other");
        auto *x = static_cast<Source *>(object_alloc(other ? second : first));
        x->postname = name ? gensym(name) : nullptr;
        if (patcher)
            object_obex_store(x, gensym("#P"), patcher);
        owned.push_back(&x->ob);
        return x;
    }

    void freeSource(Source *x)
    {
        owned.erase(std::find(owned.begin(), owned.end(), &x->ob));
        object_free(x);
    }

    void post(Source *x, const char *text, long kind = 0)
    {
        vylwindow_poststring(store, x ? &x->ob : nullptr, kind, POSTROW_FLAG_CLOSE, text);
        vyl::console::drain(store);
    }

    Postrow *storeRow(long index)
    {
        void *r = nullptr;
        vylwindow_getdata(store, index, &r, nullptr, nullptr, nullptr, nullptr, nullptr);
        return static_cast<Postrow *>(r);
    }

    VylWindowEventViewerModel &makeModel()
    {
        model = std::make_unique<VylWindowEventViewerModel>(store, &owner->ob);
        model->setDestinationWidth(500);
        model->updateData();
        return *model;
    }

    // The store indexes of the shown rows.
    std::vector<long> shown()
    {
        std::vector<long> out;
        for (Postrow *r : model->shownRows())
            for (long i = 0; i < vylwindow_getsize(store); i++)
                if (storeRow(i) == r)
                    out.push_back(i);
        return out;
    }

    t_vylwindow *store = nullptr;
    editorsupport::RecordingConsoleOwner *owner = nullptr;
    std::unique_ptr<VylWindowEventViewerModel> model;
    std::vector<t_object *> owned;
};

} // namespace viewertest

#endif
