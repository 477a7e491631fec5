#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs a built tree for a scratch user, as scripts/install-user.sh installs it, and reads the
# installed LV2 bundle's metadata the way hosts read it: lv2info (lilv, the library most LV2
# hosts use) for the maker's homepage and address, and the bundle's statements parsed as RDF
# (serdi) for the licence. Each must be the value the build was configured with. Then what hosts
# show of the installed bundle beyond that (check-lv2-description.sh).
#
#   check-installed-metadata.sh INSTALL_SCRIPT BUILD_DIR LV2_URI HOMEPAGE EMAIL LICENSE_URI
set -euo pipefail

if (($# != 6)); then
    echo "usage: $0 INSTALL_SCRIPT BUILD_DIR LV2_URI HOMEPAGE EMAIL LICENSE_URI" >&2
    exit 2
fi
install_script="$1" build="$2" uri="$3" homepage="$4" email="$5" license="$6"

home="$(mktemp -d)"
trap 'rm -rf "$home"' EXIT
HOME="$home" bash "$install_script" "$build" >/dev/null
bundle="$home/.lv2/Ostravel.lv2"

failures=0
expect() {
    local what="$1" found="$2" wanted="$3"
    if [[ "$found" == "$wanted" ]]; then
        echo "ok: $what: $found"
    else
        echo "FAIL: $what is '$found', not '$wanted'" >&2
        failures=$((failures + 1))
    fi
}

# lv2info prints one "Label:   value" line per property of the plug-in.
info="$(LV2_PATH="$home/.lv2" lv2info "$uri")"
field() { sed -n "s/^[[:space:]]*$1:[[:space:]]*//p" <<<"$info"; }
expect "Author Homepage" "$(field "Author Homepage")" "$homepage"
expect "Author Email" "$(field "Author Email")" "mailto:$email"

# The licence as a triple of the plug-in itself, whatever the file's layout.
triples="$(serdi -i turtle -o ntriples -b "file://$bundle/dsp.ttl" "$bundle/dsp.ttl")"
licences="$(awk -v subject="<$uri>" '$1 == subject && $2 == "<http://usefulinc.com/ns/doap#license>" { print $3 }' <<<"$triples")"
expect "doap:license" "$licences" "<$license>"

description_failures=0
bash "$(dirname "$0")/check-lv2-description.sh" "$bundle" "$uri" || description_failures=$?
exit $((failures + description_failures))
