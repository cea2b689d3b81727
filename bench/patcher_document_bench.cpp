// Reading a patcher document from its file and freeing it: a generated
// ".vylpat" of N boxes and N lines (test-only box classes), read as a file
// is opened (JSON into a dictionary, the dictionary into a patcher, the
// queued load bangs sent) and then freed.  Items are boxes; the cost per
// box must stay flat as N grows (compare N = 1,000 and N = 10,000).  And
// the other way: the same patcher saved to its file (document, JSON text,
// temporary file renamed over the document), which should cost no more
// than reading it.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <unistd.h>
#include <string>

#include "vyl/internal/jbox.h"
#include "vyl/internal/jpatcher.h"
#include "vyl/internal/loadbang.h"
#include "vyl/internal/pathobject.h"
#include "vyl/vyl.h"
#include "vyl/internal/types.h"

namespace {

struct DocBox {
    t_jbox box;
};

t_class *s_docbox_class = nullptr;

void *docbox_new(t_symbol *, long argc, t_atom *argv)
{
    auto *x = static_cast<DocBox *>(object_alloc(s_docbox_class));
    inlet_append(&x->box.b_ob, &x->box.b_ob, nullptr, nullptr);
    outlet_append(&x->box.b_ob, nullptr, nullptr);
    jbox_new(&x->box, BOXFLAG_DRAWFIRSTIN, argc, argv);
    jbox_ready(&x->box);
    return x;
}

void docbox_free(DocBox *x)
{
    jbox_free(&x->box);
}

void setup()
{
    static bool done = [] {
        scheduler_init();
        jpatcher_api_init();
        t_class *c = class_new("docbenchbox", as_method(docbox_new), as_method(docbox_free), sizeof(DocBox), nullptr,
                               ATOMTYPE_GIMME, 0);
        jbox_initclass(c, BOXFLAG_DRAWFIRSTIN);
        class_register(gensym("box"), c);
        s_docbox_class = c;
        return true;
    }();
    (void)done;
}

/* n boxes in a grid, each box's outlet to the next box's second inlet. */
std::string write_document(long n)
{
    std::string folder = std::filesystem::temp_directory_path().string() + "/vyl-docbench-" +
                         std::to_string(static_cast<long>(getpid()));
    std::filesystem::create_directories(folder);
    std::string path = folder + "/generated" + std::to_string(n) + ".vylpat";
    std::ofstream out(path);
    out << "{\"patcher\":{\"fileversion\":1,\"rect\":[0,0,800,600],\"boxes\":[";
    for (long k = 0; k < n; ++k)
        out << (k ? "," : "") << "{\"box\":{\"vylclass\":\"docbenchbox\",\"id\":\"obj-" << k + 1
            << "\",\"patching_rect\":[" << (k % 100) * 50 << "," << (k / 100) * 30 << ",40,20]}}";
    out << "],\"lines\":[";
    for (long k = 0; k < n; ++k)
        out << (k ? "," : "") << "{\"patchline\":{\"source\":[\"obj-" << k + 1 << "\",0],\"destination\":[\"obj-"
            << (k + 1) % n + 1 << "\",1]}}";
    out << "]}}";
    return path;
}

/* The document read as a file is opened: JSON into a dictionary, the
   dictionary into a patcher, the queued load bangs sent; null on failure. */
t_object *open_document(const char *filename, t_pathid folder)
{
    t_dictionary *d = nullptr;
    if (dictionary_read(filename, static_cast<short>(folder), &d) != KERNEL_ERR_NONE || !d)
        return nullptr;
    t_atom arg;
    atom_setobj(&arg, d);
    auto *patcher = static_cast<t_object *>(object_new_typed(gensym("nobox"), gensym("jpatcher"), 1, &arg));
    object_free(d);
    loadbang_dequeue();
    return patcher;
}

void BM_patcher_document_read_and_free(benchmark::State &state)
{
    setup();
    const long n = static_cast<long>(state.range(0));
    std::string path = write_document(n);
    t_pathid folder = 0;
    char filename[4096] = "";
    if (path_frompathname(path.c_str(), &folder, filename) != 0) {
        state.SkipWithError("the generated document's folder is not in the path table");
        return;
    }
    for (auto _ : state) {
        t_object *patcher = open_document(filename, folder);
        if (!patcher) {
            state.SkipWithError("the generated document could not be read");
            return;
        }
        if (jpatcher_get_count(patcher) != n || !jpatcher_get_firstline(patcher)) {
            state.SkipWithError("the document did not give its boxes and lines");
            object_free(patcher);
            return;
        }
        object_free(patcher);
    }
    std::filesystem::remove_all(std::filesystem::path(path).parent_path());
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_patcher_document_read_and_free)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_patcher_document_save(benchmark::State &state)
{
    setup();
    const long n = static_cast<long>(state.range(0));
    std::string path = write_document(n);
    t_pathid folder = 0;
    char filename[4096] = "";
    t_object *patcher = path_frompathname(path.c_str(), &folder, filename) == 0 ? open_document(filename, folder)
                                                                               : nullptr;
    if (!patcher) {
        state.SkipWithError("the generated document could not be read");
        return;
    }
    for (auto _ : state) {
        if (jpatcher_saveto(patcher, nullptr, filename, static_cast<short>(folder), 0) != 0) {
            state.SkipWithError("the patcher could not be saved");
            break;
        }
    }
    object_free(patcher);
    std::filesystem::remove_all(std::filesystem::path(path).parent_path());
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_patcher_document_save)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

} // namespace
