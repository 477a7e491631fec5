/*
 * Builds popup menus from a copy of one segment taken as the menu opens. The copy supplies the
 * titles, the ticks and the greyed-out items, and each item carries a lambda that runs only when
 * the item is chosen. That lambda writes its captured values through instrument.sequences() and
 * then refreshes the lights; the step items refresh the panel as well. Both menu builders expect
 * the message thread.
 */
#include "editor/QuarnelEditor.h"

#include "editor/SegmentName.h"
#include "processor/Instrument.h"
#include "processor/ThreadRole.h"

namespace ostravel
{
// The step detail on the panel: a step button's menu (the hit's velocity, chance, repeats and
// nudge, its detail cleared) and the segment box's humanize and reroll. Each command is one edit
// of the segment the panel shows.

namespace
{
// 110 is also what a click gives a step (StepButton::fullVelocity). A drag can leave a value
// between these, such as 97: then no item is ticked and only the submenu's title shows it.
constexpr std::array<int, 4> offeredVelocities{127, 110, 80, 50};
constexpr std::array<int, 5> offeredChances{100, 75, 50, 25, 12};
constexpr int nudgeStep = 5; // ticks a nudge moves the hit

struct Humanize
{
    int milliseconds;
    int percent;
};
constexpr std::array<Humanize, 4> offeredHumanize{{{0, 0}, {5, 10}, {10, 20}, {20, 50}}};

// Only a pair with both parts zero reads as off; {0, 10} would read "Humanize 0 ms, 10 %".
juce::String humanizeName(Humanize h)
{
    return h.milliseconds == 0 && h.percent == 0
               ? juce::String("Humanize off")
               : "Humanize " + juce::String(h.milliseconds) + " ms, " + juce::String(h.percent) + " %";
}

// The seed after `seed`: another choice for every chance and spread, wrapping at the highest.
int rerolledSeed(int seed)
{
    // Comparing before adding keeps the result at or below highestSeed.
    return seed >= SegmentHumanize::highestSeed ? 0 : seed + 1;
}
} // namespace

// Segment, pad slot and step are fixed while the menu is built, so a choice edits the step that
// was clicked even if the panel has since moved on. The items hold `this` and must not run after
// the editor is gone.
juce::PopupMenu QuarnelEditor::stepMenu(int stepButton)
{
    ThreadRole::expectMessageThread(__func__);
    const int segment = shownSegment;
    const int slot = instrument.panel().selectedPad();
    const int step = stepOfButton(stepButton);
    const auto contents = instrument.sequences().copySegment(segment);
    const int velocity = contents.cell(slot, step);
    const auto detail = contents.detail(slot, step);

    juce::PopupMenu menu;
    // Each item sets the cell outright: the hit's velocity with `changed` applied to its detail.
    const auto setCell = [this, segment, slot, step](int newVelocity, StepDetail newDetail)
    {
        // Velocity and detail are written together, so an item that changes one must pass the
        // other along as it was when the menu opened.
        instrument.sequences().setStep(segment, slot, step, newVelocity, newDetail);
        refreshPanel();
        refreshLights();
    };
    // A step without a hit has nothing to detail and gets the row tools alone.
    if (velocity != 0)
    {
        menu.addSectionHeader("Step " + juce::String(step + 1));
        juce::PopupMenu velocities;
        for (const int v : offeredVelocities)
            velocities.addItem("Velocity " + juce::String(v), true, v == velocity,
                               [setCell, v, detail] { setCell(v, detail); });
        menu.addSubMenu("Velocity (" + juce::String(velocity) + ")", velocities);

        juce::PopupMenu chances;
        for (const int c : offeredChances)
            chances.addItem("Chance " + juce::String(c) + " %", true, c == detail.chance,
                            [setCell, velocity, detail, c]
                            {
                                // The change is made on a copy, so the hit's repeats and nudge go
                                // back unaltered.
                                auto d = detail;
                                d.chance = static_cast<uint8_t>(c);
                                setCell(velocity, d);
                            });
        menu.addSubMenu("Chance (" + juce::String(detail.chance) + " %)", chances);

        juce::PopupMenu repeats;
        for (int r = StepDetail::fewestRepeats; r <= StepDetail::mostRepeats; ++r)
            repeats.addItem("Repeats " + juce::String(r), true, r == detail.repeats,
                            [setCell, velocity, detail, r]
                            {
                                auto d = detail;
                                d.repeats = static_cast<uint8_t>(r);
                                setCell(velocity, d);
                            });
        menu.addSubMenu("Repeats (" + juce::String(detail.repeats) + ")", repeats);

        const auto nudged = [setCell, velocity, detail](int ticks)
        {
            auto d = detail;
            // `ticks` is the new position, not a distance. The sum is made in int and limited
            // before it is narrowed: a hit 2 ticks short of largestNudge lands on the limit, not 3
            // past it.
            d.nudge =
                static_cast<int8_t>(juce::jlimit(-StepDetail::largestNudge, StepDetail::largestNudge, ticks));
            setCell(velocity, d);
        };
        // Greyed out once the hit sits at the limit, where another nudge would change nothing.
        menu.addItem("Nudge " + juce::String(nudgeStep) + " ticks earlier",
                     detail.nudge > -StepDetail::largestNudge, false,
                     [nudged, detail] { nudged(detail.nudge - nudgeStep); });
        menu.addItem("Nudge " + juce::String(nudgeStep) + " ticks later",
                     detail.nudge < StepDetail::largestNudge, false,
                     [nudged, detail] { nudged(detail.nudge + nudgeStep); });
        menu.addItem("Nudge back to 0 (now " + juce::String(detail.nudge) + ")", detail.nudge != 0, false,
                     [nudged] { nudged(0); });
        // A default StepDetail replaces the old one, while the hit keeps its velocity.
        menu.addItem("Clear the step's detail", !detail.isPlain(), false,
                     [setCell, velocity] { setCell(velocity, StepDetail{}); });
        menu.addSeparator();
    }

    // The row tools follow, as a right-click on any step offered them before.
    const auto row = rowMenu();
    // The iterator refers to `row`, which therefore has to be a named local. It does not descend
    // into submenus; each comes across whole with its item.
    for (juce::PopupMenu::MenuItemIterator items(row); items.next();)
        menu.addItem(items.getItem());
    return menu;
}

// Appends to the caller's menu, for the segment the caller names.
void QuarnelEditor::addHumanizeItems(juce::PopupMenu& menu, int segment)
{
    ThreadRole::expectMessageThread(__func__);
    const auto humanize = instrument.sequences().copySegment(segment).humanize;
    juce::PopupMenu spreads;
    for (const auto h : offeredHumanize)
        spreads.addItem(humanizeName(h), true,
                        h.milliseconds == humanize.milliseconds && h.percent == humanize.percent,
                        [this, segment, h]
                        {
                            instrument.sequences().setHumanize(segment, h.milliseconds, h.percent);
                            refreshLights();
                        });
    menu.addSubMenu("Humanize " + segmentName(segment), spreads);
    // The title shows the current seed and the item sets the next: at seed 7 it writes 8, and the
    // status line reports 8.
    menu.addItem("Reroll " + segmentName(segment) + " (seed " + juce::String(humanize.seed) + ")",
                 [this, segment, seed = rerolledSeed(humanize.seed)]
                 {
                     instrument.sequences().setSeed(segment, seed);
                     instrument.panel().setStatusText(segmentName(segment) + " rerolled: seed " +
                                                      juce::String(seed) + ".");
                     refreshLights();
                 });
}
} // namespace ostravel
