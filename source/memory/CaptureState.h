#pragma once

namespace ostravel
{
// Where an input capture stands; shared between the editor and the audio thread as an atomic int.
enum class CaptureState : int
{
    Idle = 0,
    Armed = 1,
    Recording = 2,
    Done = 3
};
} // namespace ostravel
