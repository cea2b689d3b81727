/*
 * The auto-completion window's list as sections of rows: the names (text
 * completion, descriptions and tags) or the class's arguments and
 * attributes; each row's text and the detail after it; the sections' open
 * state, kept for the next list; and the clicks on rows.
 */
#include "auto_completion_component.h"

#include <cstring>

#include "vyl/internal/jgraphics_juce.h"
#include "vyl/jgraphics.h"
#include "vyl/mess.h"
#include "vyl/object.h"
#include "vyl/symbol.h"

namespace vyl::editor {

// Indexed by Section value, so the slots follow the enum's order. The array is static: opening or
// closing a section in one list changes it for the lists of every instance.
bool AutoCompletionComponent::sectionOpen[4] = {true, true, true, true};

// The list identifies a section by an opaque pointer, and an interned symbol serves as that
// pointer: gensym gives the same address for the same string, so pointers can be compared between
// calls and between lists. The names must stand in the order of the Section enum, which indexes
// them.
void *AutoCompletionComponent::sectionPointer(Section section)
{
    static t_symbol *const names[] = {gensym("text_completion"), gensym("descriptions_tags"), gensym("arguments"),
                                      gensym("attributes")};
    return names[section];
}

// The reverse of sectionPointer. Whatever is not one of the first three pointers is taken for
// ATTRIBUTES, null included, so a caller that may hold null has to test it first, as getRowText
// does.
AutoCompletionComponent::Section AutoCompletionComponent::sectionOf(void *section)
{
    for (Section k : {TEXT_COMPLETION, DESCRIPTIONS_TAGS, ARGUMENTS})
        if (section == sectionPointer(k))
            return k;
    return ATTRIBUTES;
}

int AutoCompletionComponent::getNumSections()
{
    // Token mode 0 lists names, any other mode lists arguments and attributes. A provider of class
    // "message" gets the text completions alone.
    return tokenMode == 0 && object_classname(provider) == gensym("message") ? 1 : 2;
}

void *AutoCompletionComponent::getSectionAtIndex(int index)
{
    if (index < 0 || index >= getNumSections())
        return nullptr;
    // The index counts from the first section of the current mode: outside mode 0, index 1 is
    // ARGUMENTS + 1, which is ATTRIBUTES. This needs each mode's two sections to stay neighbours
    // in the enum.
    return sectionPointer(Section((tokenMode == 0 ? TEXT_COMPLETION : ARGUMENTS) + index));
}

bool AutoCompletionComponent::isSectionOpen(void *section)
{
    return sectionOpen[sectionOf(section)];
}

void AutoCompletionComponent::sectionSetOpen(void *section, bool open)
{
    sectionOpen[sectionOf(section)] = open;
}

bool AutoCompletionComponent::isSectionHeaderVisible(void *section)
{
    return sectionOf(section) >= ARGUMENTS;
}

bool AutoCompletionComponent::getSectionHeaderShowItemCount(void *section)
{
    // Argument and attribute headers carry a count in their own text, put there by headerName, so
    // the list is not asked to add one.
    return sectionOf(section) < ARGUMENTS;
}

int AutoCompletionComponent::getSectionDefaultShowingItemCount(void *section)
{
    return sectionOf(section) < ARGUMENTS ? 5 : 0;
}

int AutoCompletionComponent::getNumRowsForSection(void *section)
{
    switch (sectionOf(section)) {
    case TEXT_COMPLETION: return int(textCompletion.names.size());
    case DESCRIPTIONS_TAGS: return int(descriptionsTags.names.size());
    case ARGUMENTS: return int(argumentCount);
    // Only marked attributes get rows, and markedAttribute maps a row to its attribute. The header
    // counts attributeCount instead, so it can name a larger number than the rows below it.
    case ATTRIBUTES: return int(markedCount);
    }
    return 0;
}

juce::String AutoCompletionComponent::getSectionHeaderName(void *section)
{
    return headerName(sectionOf(section));
}

int AutoCompletionComponent::getNumRows() const
{
    // Before a list exists there are no rows here and no selection (-1) in getSelectedRow, so
    // callers need no test of their own.
    return list ? list->getNumRows() : 0;
}

int AutoCompletionComponent::getSelectedRow() const
{
    return list ? list->getSelectedRow() : -1;
}

bool AutoCompletionComponent::isHeaderRow(int row) const
{
    void *section = nullptr;
    int index = 0;
    bool isHeader = false;
    if (list)
        list->rowToSectionAndRow(row, &section, index, isHeader);
    return isHeader;
}

juce::String AutoCompletionComponent::headerName(Section section) const
{
    if (section == TEXT_COMPLETION || section == DESCRIPTIONS_TAGS)
        return juce::translate(section == TEXT_COMPLETION ? "Text Completion" : "Descriptions and Tags");
    // With class info for "metro" and two arguments the header reads "metro Arguments (2)".
    // Without info the class name is dropped, and a count of zero drops the parentheses.
    juce::String name = hasInfo && infoName ? juce::String::fromUTF8(infoName->s_name) + " " : juce::String();
    const long count = section == ARGUMENTS ? argumentCount : attributeCount;
    name += juce::translate(section == ARGUMENTS ? "Arguments" : "Attributes");
    if (count != 0)
        name += juce::String::formatted(" (%ld)", count);
    return name;
}

juce::String AutoCompletionComponent::getRowText(int row) const
{
    void *section = nullptr;
    int index = 0;
    bool isHeader = false;
    if (list)
        list->rowToSectionAndRow(row, &section, index, isHeader);
    // The section stays null when there is no list to ask. This has to be settled before
    // sectionOf, which would turn null into ATTRIBUTES and lead to an attribute lookup with a
    // meaningless index.
    if (!section)
        return {};
    return isHeader ? headerName(sectionOf(section)) : itemText(sectionOf(section), index);
}

// The index counts within the section, headers excluded, and is not checked here: it must be below
// getNumRowsForSection for that section.
juce::String AutoCompletionComponent::itemText(Section section, int index) const
{
    switch (section) {
    case TEXT_COMPLETION: return juce::String::fromUTF8(textCompletion.names[size_t(index)]->s_name);
    case DESCRIPTIONS_TAGS: return juce::String::fromUTF8(descriptionsTags.names[size_t(index)]->s_name);
    case ARGUMENTS: return juce::String::fromUTF8(arguments[index].name->s_name);
    case ATTRIBUTES: return "@" + juce::String::fromUTF8(markedAttribute(index)->name->s_name);
    }
    return {};
}

/* What follows a row's text: the type and default of an argument or
   attribute, the digest of a name (whose kind's icon comes with it). */
juce::String AutoCompletionComponent::itemDetail(Section section, int index, juce::Image *icon) const
{
    auto has = [](const char *s) { return s && *s; };
    if (section == ARGUMENTS) {
        const t_jnewobj_argument &a = arguments[index];
        if (!has(a.type))
            return {};
        // An optional argument of type int gives "(int)", a required one "(int, required)".
        return a.optional ? juce::String::formatted("(%s)", a.type)
                          : "(" + juce::String::fromUTF8(a.type) + ", " + juce::translate("required") + ")";
    }
    if (section == ATTRIBUTES) {
        const t_jnewobj_attribute *a = markedAttribute(index);
        if (!a || !has(a->type))
            return {};
        // Sizes from 2 up are counted and made plural: size 4, type "float" and default "0 0 0 1"
        // give "(4 floats: 0 0 0 1)", with " - " and the digest after it when there is one.
        juce::String kind =
            a->size >= 2 ? juce::String::formatted("%ld %ss", a->size, a->type) : juce::String::fromUTF8(a->type);
        if (has(a->default_value))
            kind += ": " + juce::String::fromUTF8(a->default_value);
        // A digest of exactly "TEXT_HERE" counts as none, just like a null or empty one.
        juce::String digest = has(a->digest) && std::strcmp(a->digest, "TEXT_HERE") != 0
                                  ? " - " + juce::String::fromUTF8(a->digest)
                                  : juce::String();
        return "(" + kind + ")" + digest;
    }
    const Query &q = section == TEXT_COMPLETION ? textCompletion : descriptionsTags;
    const char *digest = nullptr;
    t_jsurface *surface = nullptr;
    // The name and its kind share one index in parallel lists. Both out arguments start as null,
    // so a name the provider has nothing for ends with no icon and an empty detail.
    object_method(provider, gensym("getnametextandicon"), q.names[size_t(index)], q.kinds[size_t(index)], &digest,
                  &surface);
    if (surface) {
        // The list draws an icon at its own size in the 16 pixels a row
        // has for it; a kind's icon file is larger.
        const juce::Image image = jgraphics_image_from_surface(surface);
        // Rescaling or copying gives the icon pixels of its own, so it does not depend on the
        // surface destroyed below. Larger images are forced to 16 by 16 whatever their
        // proportions.
        if (icon)
            *icon = image.getWidth() > 16 || image.getHeight() > 16
                        ? image.rescaled(16, 16, juce::Graphics::highResamplingQuality)
                        : image.createCopy();
        // The surface is released even when the caller passed no icon to fill, since each call to
        // the provider may hand over one.
        jgraphics_surface_destroy(surface);
    }
    return has(digest) ? "- " + juce::String::fromUTF8(digest) : juce::String();
}

void AutoCompletionComponent::getSectionItem(void *section, int row, juce::Image &icon, juce::Image *,
                                             juce::String &text, juce::String &secondText)
{
    // itemDetail sets the icon only for a name that has a surface, so it is cleared first;
    // otherwise the row could keep an image already in the variable.
    icon = juce::Image();
    text = itemText(sectionOf(section), row);
    secondText = itemDetail(sectionOf(section), row, &icon);
}

void AutoCompletionComponent::sectionItemClicked(void *section, int row, const juce::MouseEvent &)
{
    chooseRow(sectionOf(section), row, false);
}

void AutoCompletionComponent::sectionItemDoubleClicked(void *section, int row, const juce::MouseEvent &)
{
    // A double click completes names only; on arguments and attributes it does nothing beyond what
    // a click does.
    if (tokenMode != 0)
        return;
    // The row's text is read and written in before the list closes, while the index still refers
    // to the rows that were clicked.
    replaceName(itemText(sectionOf(section), row));
    closeList();
    accept();
}

} // namespace vyl::editor
