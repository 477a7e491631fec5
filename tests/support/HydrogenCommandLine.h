#pragma once

#include <unistd.h>

#include "support/ToolProcess.h"

namespace ostravel
{
// Hydrogen's command line, run so that a test leaves the machine as it found it. Hydrogen
// upgrades every older drumkit.xml it finds in place, each time it starts, and keeps the old one
// beside it as drumkit.xml.<date>.bak; it also writes its settings and caches into the user's
// home. So it runs with a home of its own inside the build folder, and, where the test runs as
// root (who may write the system's kit folders), in a mount namespace of its own in which the
// system's kits are read-only: Hydrogen then plays them as they are and writes nothing there.
namespace HydrogenCommandLine
{
inline const juce::File program{"/usr/bin/h2cli"};
inline const juce::File systemKits{"/usr/share/hydrogen/data/drumkits"};
// The exit code when the read-only view of the system's kits could not be made.
inline constexpr int kNoSandbox = 125;

inline juce::File home()
{
    return juce::File(OSTRAVEL_H2CLI_HOME);
}

inline ToolProcess::Result run(const juce::StringArray& arguments, const juce::File& workingDirectory)
{
    home().createDirectory();
    if (geteuid() != 0)
    {
        juce::StringArray command{"HOME=" + home().getFullPathName(), program.getFullPathName()};
        command.addArray(arguments);
        return ToolProcess::run(juce::File("/usr/bin/env"), command, workingDirectory);
    }
    // util-linux's unshare makes the new namespace's mounts private: the bind mounts end with
    // the process.
    const juce::String script =
        "kits=\"$1\"; home=\"$2\"; shift 2; "
        "mount --bind \"$kits\" \"$kits\" && mount -o remount,bind,ro \"$kits\" || exit " +
        juce::String(kNoSandbox) + "; exec env HOME=\"$home\" " + program.getFullPathName() + " \"$@\"";
    juce::StringArray command{"--mount",
                              "--",
                              "/bin/sh",
                              "-c",
                              script,
                              "h2cli",
                              systemKits.getFullPathName(),
                              home().getFullPathName()};
    command.addArray(arguments);
    return ToolProcess::run(juce::File("/usr/bin/unshare"), command, workingDirectory);
}
} // namespace HydrogenCommandLine
} // namespace ostravel
