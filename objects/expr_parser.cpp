/*
 * The matcher and the parser of the expression language, and ex_new which
 * runs the lexer and both.  The matcher pairs parentheses and brackets,
 * turns names into functions and tables and marks unary minus.  The parser
 * rewrites the matched list into prefix order by splitting it at its
 * operator of lowest precedence (the last of equal ones, so binary
 * operators group from the left).  Both recurse only to bounded depths, so
 * no text can exhaust the stack.
 */
#include <cstring>
#include <new>

#include "expr_internal.h"
#include "vyl/internal/memory.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/expr.h"

namespace vyl::expr {

namespace {

// The console shows the object's name before its errors ("expr: ..."),
// so their texts do not repeat it.
constexpr const char *kTooComplex = "expression too complex";

bool is_op(const t_ex_ex &n, t_atom_long op) { return n.ex_type == EX_OP && n.ex_cont.v_long == op; }

// Valid only once match_group has turned the opener into EX_PAREN or EX_BRACKET; until then the
// same field holds the operator code.
size_t closer_of(const t_ex_ex &group) { return static_cast<size_t>(group.ex_cont.v_long); }

/* A name followed by "(" becomes a function, by "[" a table. */
bool resolve_name(Compilation &c, size_t i)
{
    t_ex_ex &n = c.nodes[i];
    // The end node behind the last name keeps i + 1 in range. The opener still reads as a plain
    // operator here, since match_group goes from left to right and retags it one step later.
    const t_ex_ex &next = c.nodes[i + 1];
    const std::string &name = c.names[static_cast<size_t>(n.ex_cont.v_long)];
    t_object *owner = &c.owner->exp_ob;
    if (is_op(next, OP_LP)) {
        const FunctionEntry *f = find_function(name.c_str());
        if (!f) {
            object_error(owner, "function %s not found", name.c_str());
            return false;
        }
        n.ex_type = EX_FUNC;
        n.ex_cont.v_ptr = const_cast<FunctionEntry *>(f);
        return true;
    }
    if (is_op(next, OP_LB)) {
        t_symbol *s = gensym(name.c_str());
        if (!s) {
            object_error(owner, "problems with ex_getsym");
            return false;
        }
        set_symbol(&n, s);
        n.ex_type = EX_TABLE;
        return true;
    }
    object_error(owner, "bad string \"%s\"", name.c_str());
    return false;
}

/* "-" is unary at the start of a group and after an operator other than a
   closer. */
bool minus_is_unary(const Compilation &c, size_t i, bool group_start)
{
    if (group_start)
        return true;
    // A closer stays an EX_OP node after matching, so it has to be excluded by its code: in "(1) -
    // 2" the minus stays binary, while in "2 * - 3" it is unary. The group_start return above also
    // keeps i - 1 from reaching below the first node.
    const t_ex_ex &prev = c.nodes[i - 1];
    return prev.ex_type == EX_OP && prev.ex_cont.v_long != OP_RP && prev.ex_cont.v_long != OP_RB;
}

/* Matches the list from `i` up to `closer` (0: the end node).  Answers the
   index of the closer or end node, or -1. */
long match_group(Compilation &c, size_t i, t_atom_long closer, int depth)
{
    t_object *owner = &c.owner->exp_ob;
    for (bool group_start = true;; ++i, group_start = false) {
        t_ex_ex &n = c.nodes[i];
        if (n.ex_type == EX_END) {
            if (!closer)
                return static_cast<long>(i);
            object_error(owner, "open %s not matched", closer == OP_RP ? "parenthesis" : "bracket");
            return -1;
        }
        if (n.ex_type == EX_NAME) {
            if (!resolve_name(c, i))
                return -1;
            continue;
        }
        if (n.ex_type != EX_OP)
            continue;
        t_atom_long op = n.ex_cont.v_long;
        if (op == OP_LP || op == OP_LB) {
            if (depth >= kMaxGroups) {
                object_error(owner, "%s", kTooComplex);
                return -1;
            }
            long end = match_group(c, i + 1, op == OP_LP ? OP_RP : OP_RB, depth + 1);
            if (end < 0)
                return -1;
            // The opener now stores where its group ends. In "(1 + 2) * 3" node 0 becomes EX_PAREN
            // holding 4, and the loop goes on at node 5; later walks use the same index to step
            // over the group at once.
            n.ex_type = op == OP_LP ? EX_PAREN : EX_BRACKET;
            n.ex_cont.v_long = end;
            i = static_cast<size_t>(end);
        } else if (op == OP_RP || op == OP_RB) {
            if (op == closer)
                return static_cast<long>(i);
            object_error(owner, "parenthesis or brackets not matched");
            return -1;
        } else if (op == OP_SUB && minus_is_unary(c, i, group_start))
            n.ex_cont.v_long = OP_NEG;
    }
}

/* What one walk over a list found. */
struct Items {
    long count = 0;
    size_t first = 0, second = 0; /* where the first two items start */
    t_atom_long last_op = 0;
    t_atom_long lowest = OP_NONE; /* the operator to split at */
    size_t lowest_at = 0;
    long lowest_item = -1;
    bool op_before_lowest = false;
};

// Produces prefix order from shrinking ranges: parse has walk check one level, emits the root of
// the range and recurses into what remains. The matched nodes are only read. After a failure the
// output is incomplete, and ex_new drops it.
class Parser {
public:
    Parser(Compilation &c, std::vector<t_ex_ex> &out) : c_(c), out_(out) {}

    bool parse(size_t begin, size_t end, long *argcount, int depth);

private:
    bool fail(size_t begin, size_t end, const char *message)
    {
        object_error(&c_.owner->exp_ob, "%s", message);
        ex_print(c_, begin, end);
        return false;
    }
    bool walk(size_t begin, size_t end, long *argcount, Items &items);
    bool parse_item(size_t at, size_t begin, size_t end, int depth);
    bool parse_function(size_t at, int depth);
    bool parse_inside(size_t group, const char *empty_text, long *argcount, int depth);

    Compilation &c_;
    std::vector<t_ex_ex> &out_;
};

// Checks one level of a range without recursion and without output. A non-null argcount marks the
// range as lying directly in a function's argument list, which is what permits commas and symbols.
bool Parser::walk(size_t begin, size_t end, long *argcount, Items &items)
{
    bool last_is_op = false;
    for (size_t i = begin; i < end; ++items.count) {
        const t_ex_ex &n = c_.nodes[i];
        if (items.count == 0)
            items.first = i;
        else if (items.count == 1)
            items.second = i;
        bool op = false;
        switch (n.ex_type) {
        case EX_INT: case EX_FLOAT: case EX_IVAR: case EX_FVAR: case EX_SIGVAR:
            ++i;
            break;
        case EX_SYM: case EX_SYMVAR:
            if (!argcount)
                return fail(begin, end, "symbols allowed for functions only");
            ++i;
            break;
        case EX_PAREN: case EX_BRACKET:
            // Groups are stepped over through the stored closer index, so the operators inside
            // them do not compete for the split here.
            i = closer_of(n) + 1;
            break;
        case EX_FUNC:
            if (c_.nodes[i + 1].ex_type != EX_PAREN) {
                object_error(&c_.owner->exp_ob, "ex_parse: no parenthesis\n");
                return false;
            }
            i = closer_of(c_.nodes[i + 1]) + 1;
            break;
        case EX_TABLE: case EX_SIVAR:
            if (i + 1 >= end || c_.nodes[i + 1].ex_type != EX_BRACKET)
                return fail(begin, end, "tables need left bracket");
            i = closer_of(c_.nodes[i + 1]) + 1;
            break;
        case EX_OP: {
            t_atom_long code = n.ex_cont.v_long;
            if (code == OP_COMMA && (!argcount || items.count == 0))
                return fail(begin, end, "illegal comma");
            // The <= lets a later operator of equal precedence replace an earlier one: in "8 - 3 -
            // 2" the second minus wins, giving - - 8 3 2, which is (8 - 3) - 2 = 3.
            if (precedence(code) <= precedence(items.lowest)) {
                items.lowest = code;
                items.lowest_at = i;
                items.lowest_item = items.count;
                items.op_before_lowest = last_is_op;
            }
            items.last_op = code;
            op = true;
            ++i;
            break;
        }
        default:
            object_error(&c_.owner->exp_ob, "ex_parse: type = 0x%lx\n", static_cast<long>(n.ex_type));
            return false;
        }
        last_is_op = op;
    }
    // Catching a trailing operator here means that the right half of a split is not empty.
    if (last_is_op)
        return fail(begin, end, items.last_op == OP_COMMA ? "illegal comma" : "missing operand");
    return true;
}

/* The inside of a group, parsed on its own; an empty group is an error. */
bool Parser::parse_inside(size_t group, const char *empty_text, long *argcount, int depth)
{
    size_t closer = closer_of(c_.nodes[group]);
    if (closer == group + 1) {
        object_error(&c_.owner->exp_ob, "empty \"%s\"", empty_text);
        return false;
    }
    return parse(group + 1, closer, argcount, depth + 1);
}

/* A function node, then its arguments, which must be as many as it takes. */
bool Parser::parse_function(size_t at, int depth)
{
    const t_ex_ex &n = c_.nodes[at];
    const auto *f = static_cast<const FunctionEntry *>(n.ex_cont.v_ptr);
    size_t group = at + 1;
    out_.push_back(n);
    if (closer_of(c_.nodes[group]) == group + 1) {
        object_error(&c_.owner->exp_ob, "missing argument");
        return false;
    }
    // A counter for each call keeps nested functions apart: the commas of an inner call go to its
    // own counter. Two commas at this level make three arguments.
    long commas = 0;
    if (!parse(group + 1, closer_of(c_.nodes[group]), &commas, depth + 1))
        return false;
    if (commas + 1 != f->argc) {
        object_error(&c_.owner->exp_ob, "function \"%s\" needs %ld arguments", f->name, f->argc);
        return false;
    }
    return true;
}

// Handles a range that has shrunk to one item. The null argcount passed for groups forbids commas
// and symbols inside plain parentheses, even within function arguments.
bool Parser::parse_item(size_t at, size_t begin, size_t end, int depth)
{
    const t_ex_ex &n = c_.nodes[at];
    switch (n.ex_type) {
    case EX_PAREN:
        return parse_inside(at, "()", nullptr, depth);
    case EX_BRACKET:
        return parse_inside(at, "[]", nullptr, depth);
    case EX_FUNC:
        return parse_function(at, depth);
    case EX_TABLE: case EX_SIVAR:
        out_.push_back(n);
        // The index follows its table node directly, without brackets, which is where eval_tab
        // looks for it.
        return parse_inside(at + 1, "[]", nullptr, depth);
    case EX_OP:
        return fail(begin, end, "missing operand");
    default:
        out_.push_back(n);
        return true;
    }
}

// Each split uses up a level of depth, so a long flat chain such as 1+1+1+... meets kMaxDepth just
// as deep nesting does: its left half holds all but the last term and is parsed again one level
// down.
bool Parser::parse(size_t begin, size_t end, long *argcount, int depth)
{
    if (depth > kMaxDepth) {
        object_error(&c_.owner->exp_ob, "%s", kTooComplex);
        return false;
    }
    Items items;
    if (!walk(begin, end, argcount, items))
        return false;
    if (items.count == 0) {
        object_error(&c_.owner->exp_ob, "empty expression");
        return false;
    }
    if (items.count == 1)
        return parse_item(items.first, begin, end, depth);
    if (items.lowest_item < 0)
        return fail(begin, end, "missing operation");
    if (items.count == 2) {
        const t_ex_ex &first = c_.nodes[items.first];
        if (first.ex_type != EX_OP)
            return fail(begin, end, "ex_parse: unary operator should be first");
        if (!is_unary(first.ex_cont.v_long))
            return fail(begin, end, "not a unary operator");
        out_.push_back(first);
        return parse_item(items.second, begin, end, depth + 1);
    }
    // An operator in front of two or more items has nothing to its left; past this check the left
    // half is not empty.
    if (items.lowest_item == 0)
        return fail(begin, end, "missing operand");
    // A unary operator between two items joins nothing: "1 ~ 2".
    if (is_unary(items.lowest))
        return fail(begin, end, items.op_before_lowest ? "missing operand" : "missing operation");
    // A comma is counted but not written, so the arguments of a function simply follow one
    // another.
    if (items.lowest == OP_COMMA)
        ++*argcount;
    else
        out_.push_back(c_.nodes[items.lowest_at]);
    // The operator is already out, so the left half has to go before the right one to give prefix
    // order: "1 + 2 * 3" becomes + 1 * 2 3. The count is handed on because the left half may hold
    // further commas.
    return parse(begin, items.lowest_at, argcount, depth + 1) &&
           parse(items.lowest_at + 1, end, argcount, depth + 1);
}

} // namespace

// Rewrites c.nodes in place and has to run between ex_lex and ex_parse_all, which depends on the
// closer indexes stored here.
bool ex_match(Compilation &c)
{
    return match_group(c, 0, 0, 0) >= 0;
}

bool ex_parse_all(Compilation &c, std::vector<t_ex_ex> &out)
{
    // No input node is written more than once, and the place of the end node covers the
    // terminator, so this is enough for the whole output.
    out.reserve(c.nodes.size());
    Parser parser(c, out);
    if (!parser.parse(0, c.nodes.size() - 1, nullptr, 0))
        return false;
    out.push_back(t_ex_ex{});
    return true;
}

} // namespace vyl::expr

using namespace vyl::expr;

// Returns 0 on success and 1 on failure. The old node list is released first, so after a failure
// or a null text exp_stack is null rather than holding the earlier expression.
long ex_new(t_expr *owner, const char *text)
{
    sysmem_freeptr(owner->exp_stack);
    owner->exp_stack = nullptr;
    if (!text)
        return 1;
    if (std::strlen(text) > kMaxText) {
        object_error(&owner->exp_ob, "%s", kTooComplex);
        return 1;
    }
    try {
        Compilation c{owner, text, {}, {}};
        std::vector<t_ex_ex> out;
        if (!ex_lex(c) || !ex_match(c) || !ex_parse_all(c, out))
            return 1;
        // The vector ends with this scope, so the owner gets a copy in sysmem memory, matching the
        // sysmem_freeptr above.
        auto *nodes = reinterpret_cast<t_ex_ex *>(sysmem_newptr(out.size() * sizeof(t_ex_ex)));
        if (!nodes) {
            object_error(&owner->exp_ob, "out of memory");
            return 1;
        }
        std::memcpy(nodes, out.data(), out.size() * sizeof(t_ex_ex));
        owner->exp_stack = nodes;
        return 0;
    } catch (const std::bad_alloc &) {
        object_error(&owner->exp_ob, "out of memory");
        return 1;
    }
}
