#include "processor/Quarnel.h"

// Placeholder until the voice engine lands: pads make no sound yet.
void Quarnel::triggerPad(int /*slot*/, float /*velocity*/, bool /*record*/) noexcept {}

void Quarnel::startVoice(int /*slot*/, const PadSettings& /*settings*/, float /*amplitude*/) noexcept {}
