#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Reads an LV2 bundle of the plug-in the way hosts read it and checks what they show: lv2info
# (lilv, the library most LV2 hosts use, with the LV2 vocabularies Debian ships beside it) for
# the plug-in's class and its audio ports' names and groups; the bundle's statements parsed as
# RDF (serdi) for the description and every parameter's labelled points; and sord_validate for
# the whole bundle against those vocabularies.
#
#   check-lv2-description.sh BUNDLE LV2_URI
set -euo pipefail

if (($# != 2)); then
    echo "usage: $0 BUNDLE LV2_URI" >&2
    exit 2
fi
bundle="$(cd "$1" && pwd)" uri="$2"
vocabularies=/usr/lib/lv2
if [[ ! -f "$vocabularies/core.lv2/lv2core.ttl" ]]; then
    echo "FAIL: the LV2 vocabularies are not in $vocabularies (Debian's lv2-dev; scripts/install-packages.sh)" >&2
    exit 1
fi

failures=0
expect() {
    local what="$1" found="$2" wanted="$3"
    if [[ "$found" == "$wanted" ]]; then
        echo "ok: $what: ${found//$'\n'/ | }"
    else
        echo "FAIL: $what is '${found//$'\n'/ | }', not '${wanted//$'\n'/ | }'" >&2
        failures=$((failures + 1))
    fi
}

info="$(LV2_PATH="$(dirname "$bundle"):$vocabularies" lv2info "$uri")"
expect "Class" "$(sed -n 's/^[[:space:]]*Class:[[:space:]]*//p' <<<"$info" | head -n 1)" "Instrument Plugin"

# The audio ports in index order, each as "name<TAB>group".
ports="$(awk '
    /^\tPort [0-9]+:/ { if (audio) print name "\t" group; audio = 0; name = ""; group = "" }
    /#AudioPort$/ { audio = 1 }
    /^\t\tName:/ { sub(/^\t\tName:[[:space:]]*/, ""); name = $0 }
    /^\t\tGroup:/ { sub(/^\t\tGroup:[[:space:]]*/, ""); group = $0 }
    END { if (audio) print name "\t" group }' <<<"$info")"
names="Sample input L
Sample input R
Mix L
Mix R"
for k in 1 2 3 4 5 6 7 8; do names+=$'\n'"Channel $k"; done
expect "audio port names" "$(cut -f1 <<<"$ports")" "$names"

# Every statement of the bundle, as N-Triples.
triples="$(for file in "$bundle"/*.ttl; do
    serdi -i turtle -o ntriples -b "file://$file" "$file"
done)"
object_of() { # SUBJECT PREDICATE: the objects, one a line
    awk -v s="$1" -v p="$2" '$1 == s && $2 == p { $1 = ""; $2 = ""; sub(/^  /, ""); sub(/ \.$/, ""); print }' <<<"$triples"
}
lv2="http://lv2plug.in/ns/lv2core#"
rdf="http://www.w3.org/1999/02/22-rdf-syntax-ns#"
rdfs="http://www.w3.org/2000/01/rdf-schema#"

# Each port stays in the group of its bus: the group's name is the port's name without the
# channel ("Mix L" in "Mix", "Channel 3" in "Channel 3").
groups=""
while IFS=$'\t' read -r name group; do
    groups+="$(object_of "<$group>" "<${lv2}name>" | tr -d '"')"$'\n'
done <<<"$ports"
expect "audio port groups" "${groups%$'\n'}" "$(sed -E 's/ [LR]$//' <<<"$names")"

# The event ports, where hosts connect MIDI: the MIDI that plays the pads in, the notes the
# plug-in plays out.
atom="http://lv2plug.in/ns/ext/atom#"
event_ports=""
for symbol in in out; do
    port="$(awk -v p="<${lv2}symbol>" -v s="\"$symbol\"" '$2 == p && $3 == s { print $1 }' <<<"$triples")"
    midi="$(object_of "$port" "<${atom}supports>" | grep -c 'midi#MidiEvent>' || true)"
    event_ports+="$symbol $(object_of "$port" "<${lv2}name>") MIDI:$midi"$'\n'
done
expect "event ports" "${event_ports%$'\n'}" 'in "MIDI in" MIDI:1
out "MIDI out" MIDI:1'

description="$(object_of "<$uri>" "<http://usefulinc.com/ns/doap#description>")"
name="$(object_of "<$uri>" "<http://usefulinc.com/ns/doap#name>")"
if [[ -n "$description" && "$description" != "$name" && "$description" == *" "*" "*" "* ]]; then
    echo "ok: doap:description: $description"
else
    echo "FAIL: doap:description is '$description' (the name is $name)" >&2
    failures=$((failures + 1))
fi

# A parameter's labelled points, as "value label" lines in value order.
points_of() {
    local point
    for point in $(object_of "$1" "<${lv2}scalePoint>"); do
        echo "$(object_of "$point" "<${rdf}value>" | sed -E 's/^"([^"]*)".*/\1/') $(object_of "$point" "<${rdfs}label>" | tr -d '"')"
    done | sort -g
}
literal() { sed -E 's/^"([^"]*)".*/\1/' <<<"$1"; }
expect "Swing's labelled points" "$(points_of "<$uri:swing>")" "0 50%
1 54%
2 58%
3 63%
4 67%
5 71%"

# Every parameter's points run from its minimum to its maximum, the default among them.
parameters="$(awk -v type="<${rdf}type>" -v class="<${lv2}Parameter>" '$2 == type && $3 == class { print $1 }' <<<"$triples")"
labelled=0 misplaced=0
for parameter in $parameters; do
    points="$(points_of "$parameter")"
    [[ -z "$points" ]] && continue
    labelled=$((labelled + 1))
    minimum="$(literal "$(object_of "$parameter" "<${lv2}minimum>")")"
    maximum="$(literal "$(object_of "$parameter" "<${lv2}maximum>")")"
    default="$(literal "$(object_of "$parameter" "<${lv2}default>")")"
    values="$(cut -d' ' -f1 <<<"$points")"
    if ! awk -v lo="$minimum" -v hi="$maximum" -v d="$default" '
            NR == 1 && $1 != lo { bad = 1 } { last = $1; if ($1 == d) seen = 1 }
            END { exit (bad || last != hi || !seen) }' <<<"$values"; then
        echo "FAIL: $parameter's points ${values//$'\n'/,} do not run from $minimum to $maximum through $default" >&2
        misplaced=$((misplaced + 1))
    fi
done
if ((labelled > 0 && misplaced == 0)); then
    echo "ok: the labelled points of all $labelled parameters that have them run from minimum to maximum"
else
    echo "FAIL: $misplaced of $labelled parameters' labelled points are misplaced" >&2
    failures=$((failures + 1))
fi

# The bundle against the vocabularies. One kind of report is expected and left: the
# framework marks its discrete parameters lv2:enumeration and lv2:toggled through
# lv2:portProperty, whose declared domain is lv2:Port, and hosts (the framework's own LV2
# hosting among them) read exactly these statements of a parameter to offer its labelled points
# as a list and show a switch. Every other report fails.
validation="$(sord_validate "$vocabularies"/*.lv2/*.ttl "$bundle"/*.ttl 2>&1 || true)"
unexpected="$(awk -v parameters=" $(tr '\n' ' ' <<<"$parameters") " -v lv2="$lv2" '
    function judge() {
        if (report == "") return
        known = report == "error: Subject not in domain <" lv2 "Port>" && lines[2] == lv2 "portProperty" &&
                index(parameters, " <" lines[1] "> ") > 0
        if (!known) { print report; for (i = 1; i <= n; ++i) print "       " lines[i] }
        report = ""; n = 0
    }
    /^(error|warning):/ { judge(); report = $0; n = 0; next }
    /^Found [0-9]+ errors/ { judge(); next }
    /^ +[^ ]/ { if (report != "") { sub(/^ +/, ""); lines[++n] = $0 } }
    END { judge() }' <<<"$validation")"
summary="$(grep -E '^Found [0-9]+ errors' <<<"$validation" || true)"
if [[ -z "$summary" ]]; then
    echo "FAIL: sord_validate did not run to its summary:" >&2
    echo "$validation" >&2
    failures=$((failures + 1))
elif [[ -n "$unexpected" ]]; then
    echo "FAIL: sord_validate reports:" >&2
    echo "$unexpected" >&2
    failures=$((failures + 1))
else
    echo "ok: sord_validate: $summary, each one lv2:portProperty on a parameter"
fi

exit "$failures"
