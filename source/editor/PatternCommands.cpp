/*
 * Builds the popup menus for the pattern tools and carries out the chosen commands. A menu is made
 * when it is asked for; its bar and row commands hold the segment, bar or pad it was opened on, so
 * a choice made later still acts on what the item names. Edits go through the instrument's
 * sequences, after which the step lights are refreshed. The copied segment and the copied bar are
 * kept apart in two optionals of the editor, empty until the first copy, which the paste commands
 * test.
 */
#include "editor/QuarnelEditor.h"

#include "editor/SegmentName.h"
#include "engine/PadName.h"
#include "processor/Instrument.h"
#include "processor/ThreadRole.h"

namespace ostravel
{
// The pattern tools on the panel: the segment box's, the BAR box's and the step grid's menus,
// and Ctrl+C and Ctrl+V; each command edits the segment the panel shows.

namespace
{
// The Euclidean rhythms the step grid's menu offers, hits over steps, each with its rotations.
struct Rhythm
{
    int hits;
    // Also the number of rotations the menu offers for this rhythm, from 0 to steps - 1.
    int steps;
};
// Two rhythms over 8 steps and five over 16 make 2 * 8 + 5 * 16 = 96 entries in the submenus.
constexpr std::array<Rhythm, 7> offeredRhythms{
    {{3, 8}, {5, 8}, {5, 16}, {7, 16}, {9, 16}, {11, 16}, {13, 16}}};

juce::String rhythmName(Rhythm rhythm, int rotation)
{
    // Hits 3, steps 8 and rotation 2 give "3/8 turned 2 later"; rotation 0 gives plain "3/8",
    // which also titles the rhythm's submenu.
    const auto name = juce::String(rhythm.hits) + "/" + juce::String(rhythm.steps);
    return rotation == 0 ? name : name + " turned " + juce::String(rotation) + " later";
}

juce::String nothingCopied(const char* what)
{
    return juce::String("Nothing to paste: copy a ") + what + " first.";
}
} // namespace

juce::PopupMenu QuarnelEditor::segmentMenu()
{
    ThreadRole::expectMessageThread(__func__);
    const int segment = shownSegment;
    juce::PopupMenu menu;
    menu.addItem("Copy " + segmentName(segment), [this] { copyShownSegment(); });
    // The first flag greys the item out until something has been copied; the second is the tick,
    // unused here.
    menu.addItem("Paste into " + segmentName(segment), copiedSegment.has_value(), false,
                 [this] { pasteShownSegment(); });
    menu.addItem("Duplicate to the next empty segment",
                 [this, segment]
                 {
                     // The result names the segment that received the copy, and is empty when none
                     // after this one was free.
                     const auto copy = instrument.sequences().duplicateSegment(segment);
                     instrument.panel().setStatusText(
                         copy.has_value()
                             ? segmentName(segment) + " duplicated to " + segmentName(*copy) + "."
                             : "No empty segment after " + segmentName(segment) + ".");
                     refreshLights();
                 });
    menu.addSeparator();
    addHumanizeItems(menu, segment);
    return menu;
}

juce::PopupMenu QuarnelEditor::barMenu()
{
    ThreadRole::expectMessageThread(__func__);
    const int segment = shownSegment;
    // Box ids count from 1 and bars from 0: BAR 3 has id 3, is bar 2 here, and is shown as bar + 1
    // again.
    const int bar = barPageBox.getSelectedId() - 1;
    juce::PopupMenu menu;
    menu.addItem("Copy bar " + juce::String(bar + 1),
                 [this, segment, bar]
                 {
                     // The bar is taken out of a copy of the whole segment and kept in the editor,
                     // so it can be pasted into another segment later.
                     copiedBar = copyBar(instrument.sequences().copySegment(segment), bar);
                     instrument.panel().setStatusText("Bar " + juce::String(bar + 1) + " of " +
                                                      segmentName(segment) + " copied.");
                 });
    menu.addItem("Paste into bar " + juce::String(bar + 1), copiedBar.has_value(), false,
                 [this, segment, bar]
                 {
                     if (copiedBar.has_value())
                         instrument.sequences().pasteBar(segment, bar, *copiedBar);
                     refreshLights();
                 });
    menu.addItem("Double the segment (bars repeated)",
                 [this, segment]
                 {
                     // Doubling turns 1 bar into 2 and 2 into 4; 3 or 4 would need 6 or 8, more
                     // than the four a segment can be given in the bars box. A refusal comes back
                     // as false.
                     if (!instrument.sequences().doubleSegment(segment))
                         instrument.panel().setStatusText(segmentName(segment) +
                                                          " has 3 or 4 bars: it cannot double.");
                     refreshLights();
                 });
    return menu;
}

juce::PopupMenu QuarnelEditor::rowMenu()
{
    ThreadRole::expectMessageThread(__func__);
    const int segment = shownSegment;
    const int slot = instrument.panel().selectedPad();
    const auto row = "row " + padName(slot);
    juce::PopupMenu menu;
    // Captured by value in the commands below, because this local is gone by the time an item is
    // chosen.
    const auto edited = [this] { refreshLights(); };
    menu.addItem("Clear " + row,
                 [this, segment, slot, edited]
                 {
                     instrument.sequences().clearRow(segment, slot);
                     edited();
                 });
    menu.addItem("Shift " + row + " a step earlier",
                 [this, segment, slot, edited]
                 {
                     instrument.sequences().shiftRow(segment, slot, -1);
                     edited();
                 });
    menu.addItem("Shift " + row + " a step later",
                 [this, segment, slot, edited]
                 {
                     instrument.sequences().shiftRow(segment, slot, 1);
                     edited();
                 });

    juce::PopupMenu euclidean;
    for (const auto rhythm : offeredRhythms)
    {
        juce::PopupMenu rotations;
        for (int rotation = 0; rotation < rhythm.steps; ++rotation)
            rotations.addItem(rhythmName(rhythm, rotation),
                              [this, segment, slot, rhythm, rotation, edited]
                              {
                                  instrument.sequences().fillRowEuclidean(segment, slot, rhythm.hits,
                                                                          rhythm.steps, rotation);
                                  edited();
                              });
        // The rotations are filled in before this call because the submenu is passed by value.
        euclidean.addSubMenu(rhythmName(rhythm, 0), rotations);
    }
    menu.addSubMenu("Fill " + row + " with a Euclidean rhythm", euclidean);
    return menu;
}

void QuarnelEditor::copyShownSegment()
{
    ThreadRole::expectMessageThread(__func__);
    copiedSegment = instrument.sequences().copySegment(shownSegment);
    instrument.panel().setStatusText(segmentName(shownSegment) + " copied.");
}

void QuarnelEditor::pasteShownSegment()
{
    ThreadRole::expectMessageThread(__func__);
    // The menu greys its item out in this case, but Ctrl+V has no such guard, so the test is
    // needed here as well.
    if (!copiedSegment.has_value())
    {
        instrument.panel().setStatusText(nothingCopied("segment"));
        return;
    }
    instrument.sequences().pasteSegment(shownSegment, *copiedSegment);
    instrument.panel().setStatusText("Pasted into " + segmentName(shownSegment) + ".");
    refreshLights();
}
} // namespace ostravel
