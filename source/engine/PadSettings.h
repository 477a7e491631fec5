#pragma once

namespace ostravel
{
// The range of a pad's tuning, in semitones either way.
inline constexpr float kLowestTune = -7.0f;
inline constexpr float kHighestTune = 7.0f;

// One pad's eight parameters in the units the voice engine uses. Copied into a voice when the
// pad is triggered, so a parameter change only reaches the pad's next hit.
struct PadSettings
{
    float level = 0.8f; // linear gain 0..1
    float tune = 0.0f;  // semitones -7..+7
    float decay = 2.5f; // seconds to -60 dB; 2.499 or more holds the level
    float start = 0.0f; // fraction of the sample
    float end = 1.0f;   // fraction of the sample
    float loop = 0.0f;  // fraction of the play range that repeats; 0 = one-shot
    int output = 0;     // voice and output index 0..7
    bool reverse = false;
};
} // namespace ostravel
