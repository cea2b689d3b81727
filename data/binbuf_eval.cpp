/*
 * Evaluation: a stream of atoms sent as messages.  A semicolon ends a
 * message and makes the next atom name a new receiver (the object bound to
 * that symbol); a comma ends a message and keeps the receiver.  Dollar atoms
 * and dollar-symbols take the evaluation's arguments on the way.  One
 * evaluator serves the compact binbuf storage and arrays of atoms alike; the
 * two differ only in a few messages and in the typed placeholders that
 * creation text may hold in arrays.
 */
#include "vyl/internal/binbuf.h"

#include <algorithm>
#include <atomic>
#include <climits>
#include <memory>
#include <vector>

#include "binbuf_internal.h"
#include "vyl/internal/atom.h"
#include "vyl/internal/atombuf.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/numtext.h"
#include "vyl/internal/object.h"
#include "vyl/internal/post.h"
#include "vyl/internal/symbol.h"

namespace {

/* Entry 0 of every padded argument list: unique to one evaluation, also
   when several threads evaluate at once. */
std::atomic<t_atom_long> s_evaluation_counter{1000};

constexpr long kEvalStack = 4096;
constexpr long kLocalStack = 256;

/* How the two evaluators word their complaints. */
struct Dialect {
    bool typed_placeholders; /* '#i1' and '#f1' stand for 0 and 0. */
    void (*dollar_out_of_range)(t_atom_long n);
    void (*dollsym_out_of_range)();
    void (*bad_argument)(const t_atom &a);
};

const Dialect kStorageDialect = {
    false,
    [](t_atom_long) { error("\"$\" variable out of range"); },
    [] { error("\"$\" variable out of range"); },
    [](const t_atom &a) { error("%s: bad argument", atom_string(&a)); },
};

const Dialect kArrayDialect = {
    true,
    [](t_atom_long n) { error("\"$\" variable out of range (%ld)", static_cast<long>(n)); },
    [] { error("\"$\" symbol variable out of range"); },
    [](const t_atom &a) { error("bad argument (%d)", a.a_type); },
};

bool is_separator(short type)
{
    return type == ATOMTYPE_SEMI || type == ATOMTYPE_COMMA;
}

t_symbol *dollar_name(t_atom_long n)
{
    char text[40] = "$";
    numtext_format_long(text + 1, sizeof text - 1, n);
    return gensym(text);
}

/* A '#i<digit>' or '#f<digit>' placeholder as the zero of its type. */
bool placeholder_zero(t_symbol *s, t_atom &out)
{
    const char *t = s->s_name;
    if (t[0] != '#' || (t[1] != 'i' && t[1] != 'f') || t[2] < '1' || t[2] > '9')
        return false;
    if (t[1] == 'i')
        atom_setlong(&out, 0);
    else
        atom_setfloat(&out, 0);
    return true;
}

class ArraySource {
public:
    ArraySource(const t_atom *atoms, long count) : atoms_(atoms), count_(count) {}
    bool next(t_atom &a)
    {
        if (index_ >= count_)
            return false;
        a = atoms_[index_++];
        return true;
    }

private:
    const t_atom *atoms_;
    long count_;
    long index_ = 0;
};

/* The storage is evaluated from a copy, so that a message that changes the
   binbuf it came from cannot pull the bytes from under the walk. */
class StorageSource {
public:
    StorageSource(t_handle storage, long typesize)
    {
        long size = storage ? sysmem_handlesize(storage) : 0;
        typesize = std::clamp(typesize, 0L, size);
        const char *bytes = size ? *storage : nullptr;
        const char *copy = local_;
        if (size <= long(sizeof local_)) {
            std::copy(bytes, bytes + size, local_);
        } else {
            heap_.assign(bytes, bytes + size);
            copy = heap_.data();
        }
        storage_ = {reinterpret_cast<const unsigned char *>(copy), copy + typesize, typesize, size - typesize};
    }
    bool next(t_atom &a) { return vyl::binbuf::read_atom(storage_, typeindex_, valueoffset_, a); }

private:
    char local_[512];
    std::vector<char> heap_;
    vyl::binbuf::Storage storage_;
    long typeindex_ = 0;
    long valueoffset_ = 0;
};

template <typename Source>
class Evaluator {
public:
    Evaluator(Source &source, const Dialect &dialect, short argc, const t_atom *argv, t_atom *stack, long stacksize)
        : source_(source), dialect_(dialect), argc_(argc), argv_(argv), stack_(stack),
          stacksize_(std::min<long>(stacksize, SHRT_MAX))
    {
    }

    void *run(t_object *receiver)
    {
        void *result = nullptr;
        t_atom a;
        while (source_.next(a)) {
            if (a.a_type == ATOMTYPE_SEMI) {
                receiver = nullptr;
                continue;
            }
            if (a.a_type == ATOMTYPE_COMMA)
                continue;
            if (!receiver) {
                /* A receiver that cannot be named costs its message; the
                   separator after it is consumed with it. */
                receiver = name_receiver(a);
                if (!receiver)
                    skip_message();
                continue;
            }
            short terminator = 0;
            long count = assemble(a, terminator);
            if (count > 0)
                send(receiver, count, result);
            if (terminator == ATOMTYPE_SEMI)
                receiver = nullptr;
            if (terminator == 0)
                break;
        }
        return result;
    }

private:
    bool in_range(t_atom_long n) const { return n >= 1 && n < argc_; }

    /* A name may hold a function or data for whoever knows it: only an
       object receives. */
    t_object *bound(t_symbol *s)
    {
        if (!object_isnogood(s->s_thing))
            return s->s_thing;
        error("%s: no such object", s->s_name);
        return nullptr;
    }

    t_object *name_receiver(const t_atom &a)
    {
        switch (a.a_type) {
        case ATOMTYPE_SYM:
            return bound(a.a_w.w_sym);
        case ATOMTYPE_DOLLAR:
            if (!in_range(a.a_w.w_long)) {
                error("%s: argument out of range", atom_string(&a));
                return nullptr;
            }
            if (argv_[a.a_w.w_long].a_type != ATOMTYPE_SYM) {
                error("%s: not a symbol", atom_string(argv_ + a.a_w.w_long));
                return nullptr;
            }
            return bound(argv_[a.a_w.w_long].a_w.w_sym);
        case ATOMTYPE_DOLLSYM: {
            t_symbol *s = getdollsym(a.a_w.w_sym, argc_, argv_);
            if (!s) {
                error("%s: argument out of range", atom_string(&a));
                return nullptr;
            }
            return bound(s);
        }
        default:
            error("%s: not a symbol", atom_string(&a));
            return nullptr;
        }
    }

    /* Advances past the next separator; returns its type, 0 at the end. */
    short skip_message()
    {
        t_atom a;
        while (source_.next(a))
            if (is_separator(a.a_type))
                return a.a_type;
        return 0;
    }

    /* The atom as it goes into a message; false when the message must be
       dropped. */
    bool substitute(const t_atom &a, t_atom &out)
    {
        switch (a.a_type) {
        case ATOMTYPE_LONG:
        case ATOMTYPE_FLOAT:
            out = a;
            return true;
        case ATOMTYPE_SYM:
            if (!dialect_.typed_placeholders || !placeholder_zero(a.a_w.w_sym, out))
                out = a;
            return true;
        case ATOMTYPE_DOLLAR:
            if (in_range(a.a_w.w_long)) {
                out = argv_[a.a_w.w_long];
            } else {
                dialect_.dollar_out_of_range(a.a_w.w_long);
                atom_setsym(&out, dollar_name(a.a_w.w_long));
            }
            return true;
        case ATOMTYPE_DOLLSYM: {
            t_symbol *s = getdollsym(a.a_w.w_sym, argc_, argv_);
            if (!s)
                dialect_.dollsym_out_of_range();
            atom_setsym(&out, s ? s : a.a_w.w_sym);
            return true;
        }
        default:
            dialect_.bad_argument(a);
            return false;
        }
    }

    /* Puts the message that starts with `first` on the stack; its length, or
       0 when it was dropped.  The separator that ended it (0: the end) goes
       to `terminator`. */
    long assemble(const t_atom &first, short &terminator)
    {
        long count = 0;
        t_atom a = first;
        do {
            if (is_separator(a.a_type)) {
                terminator = a.a_type;
                return count;
            }
            if (count == stacksize_) {
                error("Message stack overflow");
                terminator = skip_message();
                return 0;
            }
            if (!substitute(a, stack_[count])) {
                terminator = skip_message();
                return 0;
            }
            ++count;
        } while (source_.next(a));
        terminator = 0;
        return count;
    }

    void send(t_object *receiver, long count, void *&result)
    {
        const t_atom &head = stack_[0];
        switch (head.a_type) {
        case ATOMTYPE_LONG:
            result = typedmess(receiver, count == 1 ? ps_int : ps_list, short(count), stack_);
            break;
        case ATOMTYPE_FLOAT:
            result = typedmess(receiver, count == 1 ? ps_float : ps_list, short(count), stack_);
            break;
        case ATOMTYPE_SYM:
            result = typedmess(receiver, head.a_w.w_sym, short(count - 1), stack_ + 1);
            break;
        default:
            error("badly formed message");
            break;
        }
    }

    Source &source_;
    const Dialect &dialect_;
    short argc_;
    const t_atom *argv_;
    t_atom *stack_;
    long stacksize_;
};

/* A message stack of `size` atoms: on the call stack up to kLocalStack,
   allocated beyond. */
template <typename Run>
void *with_stack(long size, Run run)
{
    if (size <= kLocalStack) {
        t_atom local[kLocalStack];
        return run(local);
    }
    std::unique_ptr<t_atom[]> heap(new (std::nothrow) t_atom[size]);
    if (!heap) {
        error("Message stack overflow");
        return nullptr;
    }
    return run(heap.get());
}

} // namespace

extern "C" {

void argpad(short argc, const t_atom *argv, short *count, t_atom *padded)
{
    if (!padded)
        return;
    atom_setlong(padded, s_evaluation_counter.fetch_add(1, std::memory_order_relaxed));
    short given = argv ? std::clamp<short>(argc, 0, BINBUF_PADDED_ARGS - 1) : 0;
    for (short i = 1; i < BINBUF_PADDED_ARGS; ++i) {
        if (i <= given)
            padded[i] = argv[i - 1];
        else
            atom_setlong(padded + i, 0);
    }
    if (count)
        *count = BINBUF_PADDED_ARGS;
}

void *eval_internal(t_handle storage, long typesize, short argc, t_atom *argv, void *receiver, t_atom *stack,
                    long stacksize)
{
    if (!storage || !stack || (argc > 0 && !argv))
        return nullptr;
    StorageSource source(storage, typesize);
    Evaluator<StorageSource> evaluator(source, kStorageDialect, std::max<short>(argc, 0), argv, stack, stacksize);
    return evaluator.run(static_cast<t_object *>(receiver));
}

void *eval(t_handle storage, long typesize, short argc, t_atom *argv, void *receiver)
{
    t_atom stack[kEvalStack];
    return eval_internal(storage, typesize, argc, argv, receiver, stack, kEvalStack);
}

void *binbuf_eval(t_binbuf *x, short argc, t_atom *argv, void *receiver)
{
    if (!x || !x->b_storage)
        return nullptr;
    t_atom padded[BINBUF_PADDED_ARGS];
    short count;
    argpad(argc, argv, &count, padded);
    return eval(x->b_storage, x->b_typesize, count, padded, receiver);
}

void *binbuf_eval_dynamic(t_binbuf *x, short argc, t_atom *argv, void *receiver, long stacksize)
{
    if (!x || !x->b_storage)
        return nullptr;
    t_atom padded[BINBUF_PADDED_ARGS];
    short count;
    argpad(argc, argv, &count, padded);
    long size = stacksize > 0 ? stacksize : sysmem_handlesize(x->b_storage) + 20;
    size = std::min<long>(size, SHRT_MAX);
    return with_stack(size, [&](t_atom *stack) {
        return eval_internal(x->b_storage, x->b_typesize, count, padded, receiver, stack, size);
    });
}

void *binbuf_make(t_binbuf *x, short argc, t_atom *argv, void *receiver)
{
    if (!x || !x->b_storage)
        return nullptr;
    return eval(x->b_storage, x->b_typesize, argc, argv, receiver);
}

void *aeval(long count, t_atom *atoms, short argc, t_atom *argv, void *receiver)
{
    if (count < 1 || !atoms || (argc > 0 && !argv))
        return nullptr;
    long size = std::min<long>(count + 1, SHRT_MAX);
    return with_stack(size, [&](t_atom *stack) {
        ArraySource source(atoms, count);
        Evaluator<ArraySource> evaluator(source, kArrayDialect, std::max<short>(argc, 0), argv, stack, size);
        return evaluator.run(static_cast<t_object *>(receiver));
    });
}

void *atombuf_eval(t_atombuf *x, long argc, t_atom *argv, void *receiver)
{
    if (!x)
        return nullptr;
    if (argc <= 0 || !argv)
        return aeval(x->a_argc, x->a_argv, 0, nullptr, receiver);
    constexpr long kMostArguments = 19;
    t_atom list[kMostArguments + 1];
    long given = std::min(argc, kMostArguments);
    atom_setlong(list, 0);
    std::copy(argv, argv + given, list + 1);
    return aeval(x->a_argc, x->a_argv, static_cast<short>(given + 1), list, receiver);
}

} // extern "C"
