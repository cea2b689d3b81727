/*
 * The parser's echo: a node list written to the console after most parse
 * errors, so that the user sees how the expression was read.
 */
#include <cstdio>

#include "expr_internal.h"

namespace vyl::expr {

namespace {

// Subtraction and negation share one sign, so the echo does not show which of the two the matcher
// chose. A null answer makes append_node report the code and give up.
const char *operator_sign(t_atom_long op)
{
    switch (op) {
    case OP_SEMI: return ";";
    case OP_COMMA: return ",";
    case OP_LOR: return "||";
    case OP_LAND: return "&&";
    case OP_BOR: return "|";
    case OP_XOR: return "^";
    case OP_BAND: return "&";
    case OP_NE: return "!=";
    case OP_EQ: return "==";
    case OP_GE: return ">=";
    case OP_GT: return ">";
    case OP_LE: return "<=";
    case OP_LT: return "<";
    case OP_SR: return ">>";
    case OP_SL: return "<<";
    case OP_SUB: case OP_NEG: return "-";
    case OP_ADD: return "+";
    case OP_MOD: return "%";
    case OP_DIV: return "/";
    case OP_MUL: return "*";
    case OP_NOT: return "~";
    case OP_LNOT: return "!";
    case OP_RB: return "]";
    case OP_LB: return "[";
    case OP_RP: return ")";
    case OP_LP: return "(";
    default: return nullptr;
    }
}

/* Appends the text of one node; false for a node that has none. */
bool append_node(const Compilation &c, const t_ex_ex &n, std::string &line)
{
    // Enough for integers and signs; a float of 1e300 takes over 300 digits in %f, and snprintf
    // cuts it to 63 characters. Names can be longer than this, so they go straight into the line.
    char buffer[64];
    const char *variable = nullptr;
    switch (n.ex_type) {
    case EX_INT:
        std::snprintf(buffer, sizeof buffer, "%ld ", static_cast<long>(n.ex_cont.v_long));
        break;
    case EX_FLOAT:
        std::snprintf(buffer, sizeof buffer, "%f ", n.ex_cont.v_float);
        break;
    case EX_OP: {
        const char *sign = operator_sign(n.ex_cont.v_long);
        if (!sign) {
            error("ex_print: bad op 0x%lx", static_cast<unsigned long>(n.ex_cont.v_long));
            return false;
        }
        std::snprintf(buffer, sizeof buffer, "%s ", sign);
        break;
    }
    case EX_NAME:
        line += c.names[static_cast<size_t>(n.ex_cont.v_long)] + " ";
        return true;
    case EX_FUNC:
        line += std::string(static_cast<const FunctionEntry *>(n.ex_cont.v_ptr)->name) + " ";
        return true;
    case EX_TABLE:
        line += std::string(n.ex_cont.v_sym->s_name) + " ";
        return true;
    case EX_SYM:
        line += "\"" + std::string(n.ex_cont.v_sym->s_name) + "\" ";
        return true;
    case EX_SYMVAR:
        // The index is stored from 0 and shown from 1, so 0 prints as "$s1", in quotes like a
        // literal symbol.
        std::snprintf(buffer, sizeof buffer, "\"$s%ld\" ", static_cast<long>(n.ex_cont.v_long + 1));
        break;
    case EX_PAREN:
        // The opener needs a case of its own because its v_long is now a node index, not an
        // operator code; the closer is still an EX_OP and prints through operator_sign.
        std::snprintf(buffer, sizeof buffer, "( ");
        break;
    case EX_BRACKET:
        std::snprintf(buffer, sizeof buffer, "[ ");
        break;
    case EX_IVAR: variable = "$i"; break;
    case EX_FVAR: variable = "$f"; break;
    case EX_SIVAR: variable = "$s"; break;
    case EX_SIGVAR: variable = "$~"; break;
    default:
        error("ex_print: bad type 0x%lx", static_cast<unsigned long>(n.ex_type));
        return false;
    }
    if (variable)
        std::snprintf(buffer, sizeof buffer, "%s%ld ", variable, static_cast<long>(n.ex_cont.v_long + 1));
    line += buffer;
    return true;
}

} // namespace

// Steps node by node instead of jumping over groups, so their contents are echoed as well. It can
// stop at EX_END before reaching end, and a node without text drops the whole line, leaving just
// the error that append_node posted.
void ex_print(const Compilation &c, size_t begin, size_t end)
{
    std::string line;
    for (size_t i = begin; i < end && c.nodes[i].ex_type != EX_END; ++i)
        if (!append_node(c, c.nodes[i], line))
            return;
    post("%s", line.c_str());
    post("%s", "");
}

} // namespace vyl::expr
