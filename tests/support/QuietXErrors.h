#pragma once

#include <juce_core/juce_core.h>

namespace ostravel
{
// A host application answers the X server's error replies itself (the framework does so only
// inside its own applications): replies such as a window-manager property that does not exist
// on a bare X server are ignored, as the framework's application handler ignores them. Without
// this, Xlib's default handler ends the process at the first such reply.
inline bool handleXErrorsAsAHostDoes()
{
    static juce::DynamicLibrary x11("libX11.so.6");
    using ErrorHandler = int (*)(void*, void*);
    using SetErrorHandler = ErrorHandler (*)(ErrorHandler);
    auto* setErrorHandler = reinterpret_cast<SetErrorHandler>(x11.getFunction("XSetErrorHandler"));
    if (setErrorHandler == nullptr)
        return false;
    setErrorHandler([](void*, void*) { return 0; });
    return true;
}
} // namespace ostravel
