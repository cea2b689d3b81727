/*
 * Typed access to node values and element attributes: symbols, longs and
 * 32-bit floats, one at a time or as arrays.  Each call goes through the
 * atom form of the value, so a value stored as text reads back as numbers
 * and the reverse.
 */
#include <vector>

#include "vyl/atom.h"
#include "vyl/memory.h"
#include "xml_internal.h"

namespace {

// Copies a block handed out by a getter into a vector and frees the block at once, so the callers
// below hold nothing that needs releasing. The block must therefore be sysmem memory that the
// caller owns.
std::vector<t_atom> taken(long count, t_atom *atoms)
{
    std::vector<t_atom> out;
    if (atoms && count > 0)
        out.assign(atoms, atoms + count);
    sysmem_freeptr(atoms);
    return out;
}

std::vector<t_atom> node_atoms(t_xmltree_node *x)
{
    // Zero and null ask the getter to allocate the block itself. A node without a value reports
    // success and leaves both variables untouched, so these starting values are also what turns
    // that case into an empty list.
    long count = 0;
    t_atom *atoms = nullptr;
    if (!x || xmltree_node_getnodevalue(x, nullptr, &count, &atoms) != 0)
        return {};
    return taken(count, atoms);
}

// Null arguments and a failed lookup both give an empty list, so the typed getters built on this
// answer with their fallback and cannot tell an error from an empty value.
std::vector<t_atom> attribute_atoms(t_xmltree_element *x, t_symbol *name)
{
    long count = 0;
    t_atom *atoms = nullptr;
    if (!x || !name || xmltree_element_getattribute(x, name, &count, &atoms) != 0)
        return {};
    return taken(count, atoms);
}

t_symbol *as_sym(const t_atom &a)
{
    t_symbol *s = atom_getsym(&a);
    // A null symbol is replaced by the empty one, so callers can read s_name without a test of
    // their own.
    return s ? s : vyl::xml::sym().empty;
}

t_atom_long as_long(const t_atom &a)
{
    return atom_getlong(&a);
}

float as_float(const t_atom &a)
{
    // The atom's value is narrowed to 32 bits here, so digits beyond float precision are lost on
    // the way out.
    return static_cast<float>(atom_getfloat(&a));
}

// The three overloads of set let atoms_of pick the atom type from the element type of its array.
// Another value type needs its own overload here and a matching converter above.
void set(t_atom &a, t_symbol *v)
{
    atom_setsym(&a, v);
}

void set(t_atom &a, t_atom_long v)
{
    atom_setlong(&a, v);
}

void set(t_atom &a, float v)
{
    atom_setfloat(&a, v);
}

// T is deduced from the fallback alone, so the type of that argument also decides the type of the
// result.
template <typename T, typename Convert>
T first_or(const std::vector<t_atom> &atoms, T none, Convert convert)
{
    return atoms.empty() ? none : convert(atoms.front());
}

// Returns how many atoms the value has, not how many were stored. With five atoms and max 3, three
// values are written and 5 comes back, which tells the caller that its array was too short. A null
// array writes nothing and just asks for the size.
template <typename T, typename Convert>
long fill(const std::vector<t_atom> &atoms, long max, T *values, Convert convert)
{
    for (long i = 0; values && i < max && i < static_cast<long>(atoms.size()); ++i)
        values[i] = convert(atoms[static_cast<size_t>(i)]);
    return static_cast<long>(atoms.size());
}

// A null array or a count of zero or less gives an empty list instead of an error.
template <typename T>
std::vector<t_atom> atoms_of(long count, const T *values)
{
    std::vector<t_atom> atoms(values && count > 0 ? static_cast<size_t>(count) : 0);
    for (size_t i = 0; i < atoms.size(); ++i)
        set(atoms[i], values[i]);
    return atoms;
}

// An empty list reaches xmltree_node_nodevalue with count 0, which clears the node's value and
// succeeds. Storing an empty array is thus a way to erase the value.
template <typename T>
t_kernel_err store_node(t_xmltree_node *x, long count, const T *values)
{
    if (!x)
        return -1;
    std::vector<t_atom> atoms = atoms_of(count, values);
    return xmltree_node_nodevalue(x, nullptr, static_cast<long>(atoms.size()), atoms.data());
}

template <typename T>
t_kernel_err store_attribute(t_xmltree_element *x, t_symbol *name, long count, const T *values)
{
    if (!x || !name)
        return -1;
    std::vector<t_atom> atoms = atoms_of(count, values);
    return xmltree_element_setattribute(x, name, static_cast<long>(atoms.size()), atoms.data());
}

} // namespace

t_symbol *xmltree_node_getnodevalue_sym(t_xmltree_node *x)
{
    return first_or(node_atoms(x), vyl::xml::sym().empty, as_sym);
}

t_atom_long xmltree_node_getnodevalue_long(t_xmltree_node *x)
{
    // The type is spelled out because the literal 0 would make T an int and narrow the result to
    // it.
    return first_or<t_atom_long>(node_atoms(x), 0, as_long);
}

float xmltree_node_getnodevalue_float(t_xmltree_node *x)
{
    return first_or(node_atoms(x), 0.0f, as_float);
}

long xmltree_node_getnodevalue_sym_array(t_xmltree_node *x, long max, t_symbol **values)
{
    return fill(node_atoms(x), max, values, as_sym);
}

long xmltree_node_getnodevalue_long_array(t_xmltree_node *x, long max, t_atom_long *values)
{
    return fill(node_atoms(x), max, values, as_long);
}

long xmltree_node_getnodevalue_float_array(t_xmltree_node *x, long max, float *values)
{
    return fill(node_atoms(x), max, values, as_float);
}

t_kernel_err xmltree_node_nodevalue_sym(t_xmltree_node *x, t_symbol *value)
{
    // The address of the parameter serves as an array of one element, so single values and arrays
    // share one path.
    return store_node(x, 1, &value);
}

t_kernel_err xmltree_node_nodevalue_long(t_xmltree_node *x, t_atom_long value)
{
    return store_node(x, 1, &value);
}

t_kernel_err xmltree_node_nodevalue_float(t_xmltree_node *x, float value)
{
    return store_node(x, 1, &value);
}

t_kernel_err xmltree_node_nodevalue_sym_array(t_xmltree_node *x, long count, t_symbol **values)
{
    return store_node(x, count, values);
}

t_kernel_err xmltree_node_nodevalue_long_array(t_xmltree_node *x, long count, t_atom_long *values)
{
    return store_node(x, count, values);
}

t_kernel_err xmltree_node_nodevalue_float_array(t_xmltree_node *x, long count, float *values)
{
    return store_node(x, count, values);
}

t_symbol *xmltree_element_getattribute_sym(t_xmltree_element *x, t_symbol *name)
{
    return first_or(attribute_atoms(x, name), vyl::xml::sym().empty, as_sym);
}

t_atom_long xmltree_element_getattribute_long(t_xmltree_element *x, t_symbol *name)
{
    // As in the node getter, the explicit type keeps the literal 0 from turning the result into an
    // int.
    return first_or<t_atom_long>(attribute_atoms(x, name), 0, as_long);
}

float xmltree_element_getattribute_float(t_xmltree_element *x, t_symbol *name)
{
    return first_or(attribute_atoms(x, name), 0.0f, as_float);
}

long xmltree_element_getattribute_sym_array(t_xmltree_element *x, t_symbol *name, long max, t_symbol **values)
{
    // The size is returned in full even when max cuts the copy short; see fill.
    return fill(attribute_atoms(x, name), max, values, as_sym);
}

long xmltree_element_getattribute_long_array(t_xmltree_element *x, t_symbol *name, long max, t_atom_long *values)
{
    return fill(attribute_atoms(x, name), max, values, as_long);
}

long xmltree_element_getattribute_float_array(t_xmltree_element *x, t_symbol *name, long max, float *values)
{
    return fill(attribute_atoms(x, name), max, values, as_float);
}

t_kernel_err xmltree_element_setattribute_sym(t_xmltree_element *x, t_symbol *name, t_symbol *value)
{
    return store_attribute(x, name, 1, &value);
}

t_kernel_err xmltree_element_setattribute_long(t_xmltree_element *x, t_symbol *name, t_atom_long value)
{
    return store_attribute(x, name, 1, &value);
}

t_kernel_err xmltree_element_setattribute_float(t_xmltree_element *x, t_symbol *name, float value)
{
    return store_attribute(x, name, 1, &value);
}

t_kernel_err xmltree_element_setattribute_sym_array(t_xmltree_element *x, t_symbol *name, long count,
                                                    t_symbol **values)
{
    return store_attribute(x, name, count, values);
}

t_kernel_err xmltree_element_setattribute_long_array(t_xmltree_element *x, t_symbol *name, long count,
                                                     t_atom_long *values)
{
    return store_attribute(x, name, count, values);
}

t_kernel_err xmltree_element_setattribute_float_array(t_xmltree_element *x, t_symbol *name, long count,
                                                      float *values)
{
    return store_attribute(x, name, count, values);
}
