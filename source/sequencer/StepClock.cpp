#include "sequencer/StepClock.h"

#include <algorithm>
#include <cmath>

#include "engine/Rounding.h"
#include "sequencer/StepChoice.h"

namespace ostravel
{
namespace
{
constexpr double beatsPerStep = 0.25;

double lengthInBeats(const Segment& segment) noexcept
{
    return segment.stepCount() * beatsPerStep;
}

// How often `segment` stands in the chain, and how often before entry `index`.
struct ChainOccurrences
{
    int64_t total = 0;
    int64_t before = 0;
};

ChainOccurrences occurrencesOf(const std::vector<int>& chain, int index) noexcept
{
    ChainOccurrences count;
    const int segment = chain[static_cast<size_t>(index)];
    for (size_t j = 0; j < chain.size(); ++j)
        if (chain[j] == segment)
        {
            ++count.total;
            if (static_cast<int>(j) < index)
                ++count.before;
        }
    return count;
}
} // namespace

double StepClock::swingOffset(int step, double swing) noexcept
{
    const int q = step % stepsPerBeat;
    if (q < 2)
        return q * swing * 0.5;
    return swing + (q - 2) * (1.0 - swing) * 0.5;
}

void StepClock::reset() noexcept
{
    s.lastBeat = -1.0;
    s.beatPosition = 0.0;
    s.running = false;
    s.lap = 0;
}

void StepClock::advanceFollowable(const StepClockBlock& block, double position, double bps, bool playing,
                                  StepClockOutput& output) noexcept
{
    if (!playing)
    {
        stop(output);
        return;
    }

    const auto& chain = *block.songChain;
    // Where the transport starts (or re-synchronises), a hit due before that pass's start plays
    // at its start; otherwise the pass before has played it already, looking ahead.
    bool starting = !s.running;
    if (!s.running)
    {
        s.chainIndex = 0;
        s.playingSegment = block.selectedSegment;
        s.lastBeat = position - positionTolerance;
        s.lap = 0;
    }
    s.running = true;

    const int chainLength = static_cast<int>(chain.size());
    s.playingSegment =
        block.song ? chain[static_cast<size_t>(s.chainIndex % chainLength)] : block.selectedSegment;

    // segmentPosition: where this sample lies inside the playing segment's current pass;
    // passStart: the beat, in the coordinates of `position`, at which that pass began.
    double segmentPosition = position;
    double passStart = 0.0;
    int64_t pass = 0;
    const bool chainFollowsHost = block.sync && block.song;
    if (chainFollowsHost)
    {
        // The chain entry and the place inside it come from the host position alone. The firing
        // window stays in host beats, so moving on to the next entry (or round to the first)
        // is a continuous step forward, not a jump, and the new entry's first step plays.
        const auto place = locateInChain(block, position);
        s.chainIndex = place.index;
        s.playingSegment = chain[static_cast<size_t>(place.index)];
        segmentPosition = place.offset;
        passStart = place.entryStart;
        pass = place.pass;
    }

    const Segment& segment = (*block.segments)[static_cast<size_t>(s.playingSegment)];
    const double length = lengthInBeats(segment);

    // A backward move (a host loop) or a leap of more than a beat re-synchronises: the steps in
    // between are skipped instead of being played as a burst.
    if (s.lastBeat > position || position - s.lastBeat > largestCatchUp)
    {
        s.lastBeat = position - positionTolerance;
        starting = true;
    }

    // The segment repeats every `length` beats counted from beat 0.
    if (!chainFollowsHost)
    {
        const double passes = std::floor(position / length);
        passStart = passes * length;
        pass = block.sync ? static_cast<int64_t>(passes) : internalPass(block);
    }

    const PassPlace place{passStart, passStart + length, pass};
    playPass(block, segment, place, position, bps, starting ? HitWindow::starting : HitWindow::continuing,
             output);

    // The hits of the next pass that a negative nudge or humanize puts before its start play in
    // this pass's time: the next entry of the chain, or the segment again.
    if (block.song || block.sync)
    {
        PassPlace next{place.end, place.end, pass + 1};
        int nextSegment = s.playingSegment;
        if (chainFollowsHost)
        {
            const auto after = locateInChain(block, place.end);
            nextSegment = chain[static_cast<size_t>(after.index)];
            next.start = after.entryStart;
            next.pass = after.pass;
        }
        else if (block.song)
        {
            const int index = (s.chainIndex + 1) % chainLength;
            nextSegment = chain[static_cast<size_t>(index)];
            const auto count = occurrencesOf(chain, index);
            next.pass = (index == 0 ? s.lap + 1 : s.lap) * count.total + count.before;
        }
        const Segment& following = (*block.segments)[static_cast<size_t>(nextSegment)];
        next.end = next.start + lengthInBeats(following);
        playPass(block, following, next, position, bps, HitWindow::lookingAhead, output);
    }
    else
    {
        playPass(block, segment, {place.end, place.end + length, s.lap + 1}, position, bps,
                 HitWindow::lookingAhead, output);
    }

    s.lastBeat = position;
    s.beatPosition = segmentPosition + bps;

    // At the internal tempo the clock wraps itself at the end of the segment and moves on to the
    // next chain entry, which then plays from its first step.
    if (!block.sync && s.beatPosition >= length)
    {
        s.beatPosition = std::fmod(s.beatPosition, length);
        s.lastBeat = -positionTolerance;
        if (block.song)
        {
            s.chainIndex = (s.chainIndex + 1) % chainLength;
            if (s.chainIndex == 0)
                ++s.lap;
        }
        else
        {
            ++s.lap;
        }
    }
}

int64_t StepClock::internalPass(const StepClockBlock& block) const noexcept
{
    if (!block.song)
        return s.lap;
    const auto& chain = *block.songChain;
    const auto count = occurrencesOf(chain, s.chainIndex % static_cast<int>(chain.size()));
    return s.lap * count.total + count.before;
}

StepClock::ChainPlace StepClock::locateInChain(const StepClockBlock& block, double hostPosition) noexcept
{
    const auto& chain = *block.songChain;
    const auto& segments = *block.segments;
    double total = 0.0;
    for (const int entry : chain)
        total += lengthInBeats(segments[static_cast<size_t>(entry)]);

    // Pre-roll (a negative host position) counts as the start of the song. The song repeats
    // after its total length. Both subtractions below are exact: the lengths are whole beats.
    const double songPosition = std::max(hostPosition, 0.0);
    double offset = std::fmod(songPosition, total);
    double entryStart = songPosition - offset;
    const auto lap = static_cast<int64_t>(std::floor(songPosition / total));

    const int last = static_cast<int>(chain.size()) - 1;
    for (int j = 0;; ++j)
    {
        const double entryLength =
            lengthInBeats(segments[static_cast<size_t>(chain[static_cast<size_t>(j)])]);
        if (entryLength > offset || j == last)
        {
            const auto count = occurrencesOf(chain, j);
            return {j, offset, entryStart, lap * count.total + count.before};
        }
        offset -= entryLength;
        entryStart += entryLength;
    }
}

void StepClock::playPass(const StepClockBlock& block, const Segment& segment, const PassPlace& place,
                         double position, double bps, HitWindow window, StepClockOutput& output) noexcept
{
    // A hit lies at most this far from its step's span: the largest nudge and the humanize.
    const double reach = static_cast<double>(StepDetail::largestNudge) / StepDetail::ticksPerBeat +
                         segment.humanize.milliseconds * 0.001 * bps * block.sampleRate +
                         1.0 / SegmentHumanize::ticksPerBeat; // its rounding to a tick
    const int steps = segment.stepCount();
    const auto stepTime = [&](int k) { return place.start + k / stepsPerBeat + swingOffset(k, block.swing); };
    const auto nextStepTime = [&](int k) { return k + 1 < steps ? stepTime(k + 1) : place.end; };

    // A plain segment whose steps hold only plain hits plays each hit at its step's own time
    // and nothing ahead of a pass. So looking ahead it plays nothing, and otherwise only the
    // steps whose time falls in the window do anything: each becomes the current step and
    // plays its hits, as the loop below would have it.
    const bool plainSegment = segment.humanize.milliseconds == 0 && segment.humanize.percent == 0;
    const bool onlyPlainHits =
        plainSegment && block.plainSteps != nullptr && block.plainSteps->onlyPlainHits(segment, 0, steps);
    if (onlyPlainHits && window == HitWindow::lookingAhead)
        return;

    // With the swing within [0, 0.9] and the pass at a moderate beat, a step's time never falls
    // as k grows (a beat's last sixteenth lies at least a twentieth of a beat before the next
    // beat, far beyond any rounding), and neither do the bounds of its window. So the steps
    // wholly behind the window (none can fire or become the current step) are skipped, found
    // from where the window began at the previous call (it moves on by a sample at a time),
    // and the loop ends at the first step wholly beyond it; the steps in between are worked
    // exactly as before. The last step, whose window ends at the pass's end, is always looked
    // at.
    int first = 0;
    const bool ordered = block.swing >= 0.0 && block.swing <= 0.9 && std::abs(place.start) < 0x1p40;
    if (ordered && onlyPlainHits && reach > 0.0)
    {
        // Only the steps in the window: from the first after the window's start on, while they
        // lie within it. Each one's hit window reaches the sample (reach > 0), so the loop below
        // would play it.
        int& hint = firstStepHints[static_cast<size_t>(window)];
        int k = std::clamp(hint, 0, steps);
        while (k > 0 && stepTime(k - 1) > s.lastBeat)
            --k;
        while (k < steps && stepTime(k) <= s.lastBeat)
            ++k;
        hint = k;
        for (; k < steps; ++k)
        {
            const double t = stepTime(k);
            if (!(t <= position))
                return;
            s.currentStep = k;
            playStep(block, segment, k, t, nextStepTime(k), place, position, bps, window, output);
        }
        return;
    }
    if (ordered)
    {
        const auto behind = [&](int k)
        { return stepTime(k) <= s.lastBeat && stepTime(k + 1) + reach <= s.lastBeat; };
        int& hint = firstStepHints[static_cast<size_t>(window)];
        first = std::clamp(hint, 0, steps - 1);
        while (first > 0 && !behind(first - 1))
            --first;
        while (first < steps - 1 && behind(first))
            ++first;
        hint = first;
    }
    for (int k = first; k < steps; ++k)
    {
        const double t = stepTime(k);
        if (ordered && t > position && t - reach > position)
            return;
        if (window == HitWindow::lookingAhead)
        {
            // Only hits before the pass's start are played ahead of it.
            if (t - reach >= place.start)
                return;
        }
        else if (s.lastBeat < t && t <= position)
        {
            s.currentStep = k;
        }
        const double nextT = nextStepTime(k);
        if (t - reach <= position && nextT + reach > s.lastBeat)
            playStep(block, segment, k, t, nextT, place, position, bps, window, output);
    }
}

void StepClock::playStep(const StepClockBlock& block, const Segment& segment, int step, double t,
                         double nextT, const PassPlace& place, double position, double bps, HitWindow window,
                         StepClockOutput& output) const noexcept
{
    const auto& humanize = segment.humanize;
    const bool plainSegment = humanize.milliseconds == 0 && humanize.percent == 0;
    // In a plain segment a step of plain hits plays only where the step's own time falls in the
    // window, and never looking ahead.
    if (plainSegment && (window == HitWindow::lookingAhead || !(s.lastBeat < t && t <= position)) &&
        block.plainSteps != nullptr && block.plainSteps->onlyPlainHits(segment, step))
        return;
    const double humanizeBeats = humanize.milliseconds * 0.001 * bps * block.sampleRate;

    for (int slot = 0; slot < kSlotCount; ++slot)
    {
        const auto value = segment.cell(slot, step);
        if (value == 0)
            continue;
        const float velocity = static_cast<float>(value) / 127.0f;
        const auto& detail = segment.detail(slot, step);

        // A plain cell of a plain segment: one hit at the step's own time, never before its pass.
        if (plainSegment && detail.isPlain())
        {
            if (window == HitWindow::lookingAhead)
                continue;
            if (s.lastBeat < t && t <= position)
                output.playStepHit(slot, velocity, position - t);
            continue;
        }

        if (!StepChoice::plays(detail.chance, humanize.seed, slot, step, place.pass))
            continue;
        const int repeats =
            std::clamp(static_cast<int>(detail.repeats), StepDetail::fewestRepeats, StepDetail::mostRepeats);
        const double nudge = static_cast<double>(detail.nudge) / StepDetail::ticksPerBeat;
        for (int r = 0; r < repeats; ++r)
        {
            double time = t + (nextT - t) * r / repeats + nudge;
            if (humanize.milliseconds > 0)
                time += std::round(humanizeBeats *
                                   StepChoice::spread(humanize.seed, slot, step, place.pass, r,
                                                      StepChoice::Purpose::time) *
                                   SegmentHumanize::ticksPerBeat) /
                        SegmentHumanize::ticksPerBeat;
            // A hit before its pass's start is played by the pass before it, looking ahead, or
            // at the start where the transport starts; a hit after the pass's end plays by its
            // last sample.
            if (time < place.start)
            {
                if (window == HitWindow::continuing)
                    continue;
                if (window == HitWindow::starting)
                    time = place.start;
            }
            else if (window == HitWindow::lookingAhead)
            {
                continue;
            }
            time = std::min(time, place.end - bps);
            if (!(s.lastBeat < time && time <= position))
                continue;

            float scaled = velocity;
            if (humanize.percent > 0)
            {
                const double factor = 1.0 + humanize.percent * 0.01 *
                                                StepChoice::spread(humanize.seed, slot, step, place.pass, r,
                                                                   StepChoice::Purpose::velocity);
                scaled = std::clamp(velocity * static_cast<float>(factor), 1.0f / 127.0f, 1.0f);
            }
            output.playStepHit(slot, scaled, position - time);
        }
    }
}

void StepClock::stop(StepClockOutput& output) noexcept
{
    if (s.running)
        output.stopAllVoices();

    // Repeated on every sample while stopped.
    s.running = false;
    s.currentStep = -1;
    s.beatPosition = 0.0;
    s.lastBeat = -1.0;
    s.chainIndex = 0;
    s.lap = 0;
}

void StepClock::recordHit(const StepClockBlock& block, int slot, float velocity) noexcept
{
    if (slot < 0 || slot >= kSlotCount)
        return;

    Segment& segment = (*block.segments)[static_cast<size_t>(s.playingSegment)];

    // `beatPosition` already holds the next sample's position, so a hit up to half a step early
    // lands on the coming step. A negative position (host pre-roll) wraps from the segment's end.
    const double steps = segment.stepCount();
    double step = std::fmod(roundHalfAwayFromZero(s.beatPosition * stepsPerBeat), steps);
    if (step < 0.0)
        step += steps;
    // Only a step of the grid is written, whatever the position was.
    if (!(step >= 0.0 && step < steps))
        return;

    // A recorded hit is never stored as 0, which would mean "no hit".
    const int value = std::clamp(roundHalfEven(velocity * 127.0f), 1, 127);
    segment.cell(slot, static_cast<int>(step)) = static_cast<uint8_t>(value);
}
} // namespace ostravel
