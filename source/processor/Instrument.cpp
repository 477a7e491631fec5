/*
 * Wires the instrument's parts together, giving each the parameter store, the shared locks and
 * references to the parts it works with.
 */
#include "processor/Instrument.h"

namespace ostravel
{
// Accessors such as `sampleKit()` and `recorder()` are called on parts already built. Members are
// made in the header's order, so kit, sequences and capture must stay declared ahead of the
// renderer.
Instrument::Instrument(ParameterStore& store, const juce::CriticalSection& callbackLock,
                       EditHistory& editHistory, RenderingForm form)
    : parameterStore(store)
    , locks(callbackLock)
    , kitPart(store, locks, editsPart, sequencesPart, form)
    , sequencesPart(store, locks, editsPart, kitPart.sampleKit(), renderer)
    , capturePart(store, locks, editsPart, kitPart, panelPart)
    , renderer(store, locks, kitPart.sampleKit(), sequencesPart.sequencer(), capturePart.recorder())
    , panelPart(store, locks, kitPart, sequencesPart, capturePart.recorder(), renderer)
    , filesPart(store, locks, editsPart, kitPart, sequencesPart, capturePart, panelPart, renderer)
    , exportsPart(store, locks, kitPart, sequencesPart, filesPart)
    , editsPart(editHistory, EditTarget{kitPart, sequencesPart, store, filesPart, locks})
{
}
} // namespace ostravel
