/*
 * The auto-completion window under the in-box editor.  While the class
 * name is typed it lists the names the box's completion object offers,
 * best first, and fills the best one into the text, its added characters
 * selected; past the name it lists the class's arguments and attributes.
 * It never takes the keyboard focus: every key reaches it through the
 * editor.  The window lives as long as the edit and shows its list any
 * number of times.
 */
#ifndef VYL_EDITOR_AUTO_COMPLETION_COMPONENT_H
#define VYL_EDITOR_AUTO_COMPLETION_COMPONENT_H

#include <memory>
#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

#include "vyl/internal/hierarchical_list_box.h"
#include "vyl/internal/jnewobj.h"
#include "vyl/types.h"

class HypertextComponent;

namespace vyl::editor {

class TextfieldHost;
class TextfieldTextEditor;
class AutoCompletionContentComp;

class AutoCompletionComponent : public juce::ResizableWindow,
                                public HierarchicalListBoxModel,
                                public juce::TextEditor::Listener,
                                public juce::Button::Listener {
public:
    AutoCompletionComponent(TextfieldHost *host, TextfieldTextEditor *editor, t_object *provider, int bottomMargin);
    ~AutoCompletionComponent() override;

    // What the in-box editor tells the window.
    void tryToComplete(bool force);
    void notifyKeyPressed(const juce::KeyPress &key);
    void notifyTextChanged();
    void notifyMouseDown();
    /* Before the editor types a space: with "autocompletionspace" the
       inline completion is accepted.  The space is typed either way. */
    bool handleSpaceBar();
    bool listBoxVisible() const
    {
        return list != nullptr;
    }
    /* Takes the list away (the window stays until the edit ends). */
    void closeList();

    /* The ranking of names for a typed text (its first word): an exact
       match first, then names used before (most recent first), then the
       names that begin with the word, then the rest; a preferred name
       ("winners") decides the first where nothing better exists.  Kinds
       follow their names (auto_completion_ranking.cpp). */
    static void applyNameSort(const juce::String &text, t_symbol **names, t_symbol **kinds, long count,
                              struct hashtab *history);
    static void sort2(const juce::String &word, t_symbol **names, long count, struct hashtab *history);
    /* Reads the application's "winners.json" the first time; later calls
       do nothing. */
    static void winnersInitialize();
    /* The preferred names from "winners.json" in that folder (none for 0
       or a file that cannot be read), in place of those held. */
    static void winnersRead(short folder);
    static bool isWinner(t_symbol *name);

    // What the list shows, for the window's users and its tests.
    int getTokenMode() const
    {
        return tokenMode;
    }
    bool isAutofilled() const
    {
        return autofilled;
    }
    int getNumRows() const;
    juce::String getRowText(int row) const;
    bool isHeaderRow(int row) const;
    int getSelectedRow() const;
    juce::String getDescription() const;
    /* The description area's text view (null without a list). */
    HypertextComponent *getDescriptionView() const;
    juce::Rectangle<int> getContentSize() const;

    // The window.
    juce::BorderSize<int> getBorderThickness() override;
    int getDesktopWindowStyleFlags() const override;
    void resized() override;
    void paint(juce::Graphics &g) override;

    // The list's model: the name sections while the class name is typed,
    // then the arguments and attributes under their headers.
    int getNumSections() override;
    void *getSectionAtIndex(int index) override;
    bool isSectionOpen(void *section) override;
    void sectionSetOpen(void *section, bool open) override;
    bool isSectionHeaderVisible(void *section) override;
    bool sectionShowsAll(void *) override
    {
        return true;
    }
    bool getSectionHeaderShowItemCount(void *section) override;
    int getSectionDefaultShowingItemCount(void *section) override;
    int getNumRowsForSection(void *section) override;
    juce::String getSectionHeaderName(void *section) override;
    void getSectionItem(void *section, int row, juce::Image &icon, juce::Image *, juce::String &text,
                        juce::String &secondText) override;
    juce::Colour getSectionItemTextColour(void *section, int row, bool selected) override;
    juce::Colour getSectionItemBackgroundColour(void *section, int row, bool selected) override;
    bool paintSectionHeader(void *section, juce::Graphics &g, int width, int height, bool selected) override;
    void sectionItemClicked(void *section, int row, const juce::MouseEvent &) override;
    void sectionItemDoubleClicked(void *section, int row, const juce::MouseEvent &) override;

    // The editor's notifications and moves.
    void textEditorTextChanged(juce::TextEditor &) override;
    void textEditorReturnKeyPressed(juce::TextEditor &) override;
    void textEditorEscapeKeyPressed(juce::TextEditor &) override;
    void buttonClicked(juce::Button *) override;

    /* The content size the user last gave a window (0 0 until then): later
       windows open at it. */
    static juce::Rectangle<int> rememberedSize;
    /* Whether the four sections are open, shared by all windows. */
    static bool sectionOpen[4];

private:
    struct Dated {
        t_symbol *name;
        t_atom_long date;
    };
    static struct hashtab *saveRoles(t_symbol **names, t_symbol **kinds, long count);
    static void restoreRoles(struct hashtab *roles, t_symbol **names, t_symbol **kinds, long count);
    static void segregateByDesirable(std::vector<t_symbol *> &list, struct hashtab *history,
                                     std::vector<t_symbol *> &out);
    static bool orderbydate(const Dated &a, const Dated &b);
    static t_symbol *findBestSymbol(std::vector<t_symbol *> &list);

    enum Section { TEXT_COMPLETION, DESCRIPTIONS_TAGS, ARGUMENTS, ATTRIBUTES };
    struct Query {
        std::vector<t_symbol *> names, kinds;
    };

    void nameCompletion(const juce::String &token);
    void argumentCompletion(const juce::String &token, bool modeChanged);
    void attributeCompletion(const juce::String &token, bool modeChanged);
    bool autofill(const juce::String &token);
    int replaceName(const juce::String &name);
    void replaceAttributeWord(const juce::String &word);
    void fetchInfo(t_symbol *name);
    void freeInfo();
    Query query(const juce::String &word, long mode);
    void updateList(const juce::String &token, bool shown);
    void showList();
    void place();
    void accept();
    void moveSelection(bool backwards);
    void chooseSelectedRow();
    void chooseRow(Section section, int index, bool setAutofilled);
    void deselectAll();
    void setDescription(const char *text);
    void setEditorText(const juce::String &text);
    static void *sectionPointer(Section section);
    static Section sectionOf(void *section);
    juce::String itemText(Section section, int index) const;
    juce::String itemDetail(Section section, int index, juce::Image *icon) const;
    juce::String headerName(Section section) const;
    const t_jnewobj_attribute *markedAttribute(int index) const;

    TextfieldHost *host;
    TextfieldTextEditor *editor;
    std::unique_ptr<HierarchicalListBox> list;
    t_object *provider;
    juce::String currentText;
    Query textCompletion, descriptionsTags;
    bool deleting = false;
    std::unique_ptr<AutoCompletionContentComp> content;
    juce::ShapeButton closeButton;
    int tokenMode = 0;
    bool hasInfo = false;
    t_symbol *infoName = nullptr;
    t_jnewobj_attribute *attributes = nullptr;
    t_jnewobj_argument *arguments = nullptr;
    long attributeCount = 0, argumentCount = 0, markedCount = 0;
    std::vector<bool> marked;
    int editorHeight = 0;
    juce::String attributePrefix;
    bool replacing = false;
    bool autofilled = false;
    bool spaceAccepts = false;
    int bottomMargin;
    bool nameDiffers = false;
    bool sizingItself = false; /* the window is giving itself the list's size */
    std::unique_ptr<juce::ComponentMovementWatcher> watcher;
};

} // namespace vyl::editor

#endif
