# SPDX-License-Identifier: GPL-3.0-or-later
# Completes the dsp.ttl that the framework's LV2 manifest helper wrote (PluginMetadata.cmake):
# the maintainer's address as a mailto: IRI and the plug-in's doap:license. Run again on a file
# it completed, it changes nothing; a file of another shape stops the build rather than ship
# without the licence.
# Arguments: -DTTL=path/to/dsp.ttl -DEMAIL=address -DLICENSE_URI=iri

foreach(argument IN ITEMS TTL EMAIL LICENSE_URI)
    if(NOT DEFINED ${argument} OR "${${argument}}" STREQUAL "")
        message(FATAL_ERROR "complete-lv2-metadata.cmake needs -D${argument}=...")
    endif()
endforeach()

file(READ "${TTL}" text)

# Replaces `anchor` in the text by `completed`, unless the text already holds `completed`.
macro(complete anchor completed what)
    string(FIND "${text}" "${completed}" at)
    if(at EQUAL -1)
        string(FIND "${text}" "${anchor}" at)
        if(at EQUAL -1)
            message(FATAL_ERROR "${TTL}: no ${what} to complete")
        endif()
        string(REPLACE "${anchor}" "${completed}" text "${text}")
    endif()
endmacro()

complete("\t\tfoaf:mbox <${EMAIL}> ;\n" "\t\tfoaf:mbox <mailto:${EMAIL}> ;\n" "maintainer address <${EMAIL}>")
# The licence goes among the plug-in's own statements, before its maintainer.
set(maintainer "\tdoap:maintainer [\n")
complete("${maintainer}" "\tdoap:license <${LICENSE_URI}> ;\n${maintainer}" "'doap:maintainer [' to place the licence before")

# Written beside the file and moved over it, so a host never reads it half written.
file(WRITE "${TTL}.completing" "${text}")
file(RENAME "${TTL}.completing" "${TTL}")
