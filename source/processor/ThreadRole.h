#pragma once

#include <cstdio>
#include <cstdlib>

#include <juce_events/juce_events.h>

namespace ostravel
{
// Which thread may run what (the map's thread table): the audio callback runs on the host's
// audio thread and calls no command; every command runs on the message thread or a host thread;
// the panel's commands and the instrument's timer work run on the message thread only. Where
// OSTRAVEL_CHECK_THREAD_ROLES is defined (the sanitizer builds the test suite runs, beside the
// lock-order check), the audio callback marks its thread for as long as it runs, and a command
// called on the wrong thread stops the program at once, so the mistake fails in testing instead
// of glitching once in a user's session. Elsewhere all of this compiles to nothing.
namespace ThreadRole
{
#if OSTRAVEL_CHECK_THREAD_ROLES
inline bool& audioMark() noexcept
{
    thread_local bool marked = false;
    return marked;
}

[[noreturn]] inline void broken(const char* command, const char* role) noexcept
{
    std::fprintf(stderr, "Thread role broken: %s %s\n", command, role);
    std::abort();
}
#endif

// Whether the calling thread is inside the audio callback.
inline bool onAudioThread() noexcept
{
#if OSTRAVEL_CHECK_THREAD_ROLES
    return audioMark();
#else
    return false;
#endif
}

// Stops the program when `command` is called from the audio callback.
inline void expectNotAudio([[maybe_unused]] const char* command) noexcept
{
#if OSTRAVEL_CHECK_THREAD_ROLES
    if (audioMark())
        broken(command, "called on the audio thread");
#endif
}

// Stops the program when `command`, which belongs to the message thread, is called elsewhere.
inline void expectMessageThread([[maybe_unused]] const char* command) noexcept
{
#if OSTRAVEL_CHECK_THREAD_ROLES
    if (!juce::MessageManager::existsAndIsCurrentThread())
        broken(command, "called off the message thread");
#endif
}
} // namespace ThreadRole

// Marks the calling thread as the audio thread while it lives: the audio callback holds one for
// its whole run. Nested marks (an offline render inside a command) put back what they found.
class AudioThreadMark
{
public:
    AudioThreadMark() noexcept
    {
#if OSTRAVEL_CHECK_THREAD_ROLES
        before = ThreadRole::audioMark();
        ThreadRole::audioMark() = true;
#endif
    }
    ~AudioThreadMark()
    {
#if OSTRAVEL_CHECK_THREAD_ROLES
        ThreadRole::audioMark() = before;
#endif
    }
    AudioThreadMark(const AudioThreadMark&) = delete;
    AudioThreadMark& operator=(const AudioThreadMark&) = delete;

private:
#if OSTRAVEL_CHECK_THREAD_ROLES
    bool before = false;
#endif
};
} // namespace ostravel
