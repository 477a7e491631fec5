#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the Debian package with the README's command (scripts/build-deb.sh) from a release tree
# into a scratch folder, and checks it as a user's machine would have it: the files it installs
# and their modes, lintian, the desktop entry, MIME type and AppStream metainfo as desktops read
# them, the manual page against the renderer's --help, the standalone started with a kit, the
# plug-ins of an extracted copy loaded through the framework's hosting and read by lv2info, and
# the per-user install into a scratch home.
#
#   check-package.sh SOURCE_DIR RELEASE_BUILD_DIR SCRATCH_DIR HOST_TESTS LV2_URI XVFB_RUN
set -euo pipefail

if (($# != 6)); then
    echo "usage: $0 SOURCE_DIR RELEASE_BUILD_DIR SCRATCH_DIR HOST_TESTS LV2_URI XVFB_RUN" >&2
    exit 2
fi
source_dir="$1" release="$2" scratch="$3" host_tests="$4" uri="$5" xvfb_run="$6"

rm -rf "$scratch"
mkdir -p "$scratch"
# shellcheck source=../support/check-tally.sh
source "$(dirname "${BASH_SOURCE[0]}")/../support/check-tally.sh"
check() {
    local what="$1"
    shift
    if "$@"; then pass "$what"; else fail "$what"; fi
}

# --- The package, built as the README says. ---------------------------------------------------
bash "$source_dir/scripts/build-deb.sh" "$release" "$scratch" >"$scratch/build-deb.log" 2>&1 || {
    cat "$scratch/build-deb.log" >&2
    echo "FAIL: build-deb.sh" >&2
    exit 1
}
# shellcheck source=/dev/null
source "$release/packaging/package.env"
debs=("$scratch"/ostravel_*.deb)
deb="${debs[0]}"
check "one package, named for the project's version" test "${#debs[@]}" -eq 1 -a \
    "$(basename "$deb")" = "ostravel_${OSTRAVEL_VERSION}_$(dpkg --print-architecture).deb"
check "its Version field is the project's" test "$(dpkg-deb -f "$deb" Version)" = "$OSTRAVEL_VERSION"
depends="$(dpkg-deb -f "$deb" Depends)"
for library in libc6 libstdc++6 libasound2 libfreetype6 libflac12; do
    check "Depends names $library, read from the binaries" grep -q "\(^\|, \)$library " <<<"$depends"
done
# The libraries opened by name when a feature first needs them, which no binary links: the
# package still depends on each.
for library in libaubio5 libarchive13 libsndfile1; do
    check "Depends names $library (chop, .h2drumkit, the import's fallback)" \
        grep -q "\(^\|, \)$library " <<<"$depends"
done

# --- What it installs: exactly these files, owned by root, executables 0755 and data 0644. -----
expected="$scratch/expected-files"
{
    echo ./usr/bin/ostravel
    echo ./usr/bin/ostravel-render
    echo "./usr/lib/vst3/Ostravel.vst3/Contents/$(uname -m)-linux/Ostravel.so"
    for file in dsp.ttl libOstravel.so manifest.ttl ui.ttl; do echo "./usr/lib/lv2/Ostravel.lv2/$file"; done
    echo "./usr/share/applications/$OSTRAVEL_APP_ID.desktop"
    echo "./usr/share/metainfo/$OSTRAVEL_APP_ID.metainfo.xml"
    echo ./usr/share/mime/packages/ostravel.xml
    for size in 16 22 24 32 48 64 128 256; do echo "./usr/share/icons/hicolor/${size}x${size}/apps/ostravel.png"; done
    echo ./usr/share/icons/hicolor/scalable/apps/ostravel.svg
    echo ./usr/share/man/man1/ostravel-render.1.gz
    echo ./usr/share/man/man1/ostravel.1.gz
    for file in README.md changelog.gz copyright; do echo "./usr/share/doc/ostravel/$file"; done
} | sort >"$expected"
dpkg-deb -c "$deb" >"$scratch/listing"
awk '$1 !~ /^d/ { print $6 }' "$scratch/listing" | sort >"$scratch/packaged-files"
if diff -u "$expected" "$scratch/packaged-files"; then
    pass "the package holds exactly the $(wc -l <"$expected") files expected"
else
    fail "the package's files differ from those expected (diff above)"
fi
strays="$(awk '$2 != "root/root" { print $6 }' "$scratch/listing")"
check "every entry is owned by root" test -z "$strays"
modes="$(awk '$1 !~ /^d/ { mode = ($6 ~ /^\.\/usr\/bin\//) ? "-rwxr-xr-x" : "-rw-r--r--"; if ($1 != mode) print $1, $6 }' "$scratch/listing")"
check "executables are 0755 and every other file 0644" test -z "$modes"
[[ -z "$modes" ]] || echo "$modes" >&2

# --- lintian: no error and no warning. ---------------------------------------------------------
if lintian --fail-on error,warning "$deb" >"$scratch/lintian.log" 2>&1; then
    pass "lintian: $(grep -c '^[EWIPXON]: ' "$scratch/lintian.log" || true) tags (log: $scratch/lintian.log)"
else
    cat "$scratch/lintian.log" >&2
    fail "lintian"
fi

# --- The desktop files, as desktops read them, from an extracted copy. ------------------------
installed="$scratch/root"
dpkg-deb -x "$deb" "$installed"
for binary in "usr/lib/vst3/Ostravel.vst3/Contents/$(uname -m)-linux/Ostravel.so" usr/lib/lv2/Ostravel.lv2/libOstravel.so; do
    needed="$(readelf -d "$installed/$binary" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p')"
    for soname in $OSTRAVEL_OPENED_LIBRARIES; do
        check "$(basename "$binary") does not link $soname: it opens it when first needed" \
            bash -c '! grep -qx "$1" <<<"$2"' _ "$soname" "$needed"
    done
done
desktop="$installed/usr/share/applications/$OSTRAVEL_APP_ID.desktop"
check "desktop-file-validate" desktop-file-validate "$desktop"
quietly() {
    local log="$1"
    shift
    "$@" >"$log" 2>&1 || {
        cat "$log" >&2
        return 1
    }
}
check "appstreamcli validate" quietly "$scratch/appstream.log" \
    appstreamcli validate --no-net "$installed/usr/share/metainfo/$OSTRAVEL_APP_ID.metainfo.xml"
check "appstreamcli validate-tree (metainfo, desktop entry and icon together)" \
    quietly "$scratch/appstream-tree.log" appstreamcli validate-tree --no-net "$installed"
entry() { sed -n "s/^$1=//p" "$desktop"; }
check "the entry starts /usr/bin/ostravel with the file it opens" test "$(entry Exec)" = "ostravel %f" -a \
    -x "$installed/usr/bin/ostravel"
check "the entry's categories include Audio" grep -q "\(^\|;\)Audio;" <<<"$(entry Categories)"
check "the entry opens the kit type the package defines" test "$(entry MimeType)" = "$OSTRAVEL_KIT_MIME_TYPE;"
check "the entry's icon is in the hicolor theme" test -f \
    "$installed/usr/share/icons/hicolor/48x48/apps/$(entry Icon).png"
mime="$scratch/mime"
mkdir -p "$mime/packages"
cp "$installed/usr/share/mime/packages/ostravel.xml" "$mime/packages/"
update-mime-database "$mime" 2>/dev/null
check "shared-mime-info maps *.qrnkit to $OSTRAVEL_KIT_MIME_TYPE" grep -qx "50:$OSTRAVEL_KIT_MIME_TYPE:\*\.qrnkit" "$mime/globs2"
for size in 16 48 256; do
    check "the ${size}px icon is ${size} by ${size}" test \
        "$(file -b "$installed/usr/share/icons/hicolor/${size}x${size}/apps/ostravel.png" | grep -o '[0-9]* x [0-9]*')" = "$size x $size"
done

# --- The manual page names every option --help prints, with its arguments. -------------------
render="$installed/usr/bin/ostravel-render"
"$render" --help >"$scratch/help.txt"
# An option's heading is its line of --help up to the gap before the description.
sed -n 's/^  \(-[^ ].*\)$/\1/p' "$scratch/help.txt" | sed 's/   .*$//' >"$scratch/help-options"
zcat "$installed/usr/share/man/man1/ostravel-render.1.gz" | sed 's/\\-/-/g; s/\\f[BIRP]//g' >"$scratch/man.txt"
check "--help lists options" test "$(wc -l <"$scratch/help-options")" -ge 20
while IFS= read -r option; do
    check "the manual page has '$option'" grep -qxF -- "$option" "$scratch/man.txt"
done <"$scratch/help-options"
check "the manual page is section 1 of ostravel-render" grep -q '^\.TH OSTRAVEL-RENDER "1"' "$scratch/man.txt"

# --- The packaged standalone, started with a kit in a scratch home and stopped with Ctrl+C ----
# (SIGINT) once its window is up; what it saved is checked below with the plug-ins.
app_home="$scratch/app-home"
mkdir -p "$app_home"
cp "$source_dir/tests/fixtures/frozen-kit.qrnkit" "$app_home/mine.qrnkit"
# xvfb-run is a POSIX shell script, which passes on no shell function: the steps go in a file.
cat >"$scratch/run-standalone.sh" <<EOF
cd "$app_home"
HOME="$app_home" "$installed/usr/bin/ostravel" mine.qrnkit &
app=\$!
tries=0
until xwininfo -root -tree 2>/dev/null | grep -q '"Ostravel"'; do
    kill -0 \$app 2>/dev/null || exit 1
    tries=\$((tries + 1))
    if [ \$tries -gt 600 ]; then kill \$app; exit 1; fi
    sleep 0.1
done
kill -INT \$app
wait \$app
EOF
check "the packaged standalone starts with a kit and ends on Ctrl+C" \
    quietly "$scratch/standalone.log" "$xvfb_run" -a bash "$scratch/run-standalone.sh"
check "... saving its state" grep -q 'name="filterState"' "$app_home/.config/Ostravel.settings"

# --- The packaged plug-ins through the framework's hosting, and as lv2info shows them. --------
if OSTRAVEL_PACKAGED_ROOT="$installed" OSTRAVEL_STANDALONE_SETTINGS="$app_home/.config/Ostravel.settings" \
    OSTRAVEL_STANDALONE_KIT="$app_home/mine.qrnkit" \
    "$xvfb_run" -a "$host_tests" --gtest_filter='PackagedPlugins.*' >"$scratch/hosted.log" 2>&1; then
    pass "the packaged VST3 and LV2 load and play through the framework's hosting, and the standalone kept its kit"
    grep -E '^\[ +(OK|SKIPPED) +\]' "$scratch/hosted.log" || true
else
    cat "$scratch/hosted.log" >&2
    fail "the packaged plug-ins through the framework's hosting"
fi

info="$(LV2_PATH="$installed/usr/lib/lv2" lv2info "$uri")"
ports="$(awk '/^\tPort [0-9]+:/ { port = 1; audio = 0 } port && /AudioPort/ { audio = 1 }
    port && audio && /^\t\tName:/ { sub(/^\t\tName:[ \t]*/, ""); print; port = 0 }' <<<"$info" | paste -sd '|')"
wanted="Sample input L|Sample input R|Mix L|Mix R|Channel 1|Channel 2|Channel 3|Channel 4|Channel 5|Channel 6|Channel 7|Channel 8"
if [[ "$ports" == "$wanted" ]]; then
    pass "lv2info names the audio ports as the buses: $ports"
else
    fail "lv2info names the audio ports '$ports', not '$wanted'"
fi

# Swing's labelled points, from the bundle's statements parsed as RDF.
dsp="$installed/usr/lib/lv2/Ostravel.lv2/dsp.ttl"
points="$(serdi -i turtle -o ntriples -b "file://$dsp" "$dsp" | awk '
    $2 == "<http://www.w3.org/2000/01/rdf-schema#label>" && $3 == "\"Swing\"" { swing[$1] = 1 }
    $2 == "<http://lv2plug.in/ns/lv2core#scalePoint>" { point[$1, ++count[$1]] = $3 }
    $2 == "<http://www.w3.org/2000/01/rdf-schema#label>" { label[$1] = $3 }
    $2 == "<http://www.w3.org/1999/02/22-rdf-syntax-ns#value>" { v = $3; sub(/^"/, "", v); sub(/".*$/, "", v); value[$1] = v + 0 }
    END {
        for (parameter in swing)
            for (i = 1; i <= count[parameter]; ++i) {
                node = point[parameter, i]; name = label[node]; gsub(/"/, "", name)
                print value[node] "=" name
            }
    }' | sort -n | paste -sd ' ')"
wanted="0=50% 1=54% 2=58% 3=63% 4=67% 5=71%"
if [[ "$points" == "$wanted" ]]; then
    pass "Swing's labelled points lie at its own values: $points"
else
    fail "Swing's labelled points are '$points', not '$wanted'"
fi

# --- The per-user install (the README's main command's last step) into a scratch home. -------
home="$scratch/home"
mkdir -p "$home"
user_install() { env -u XDG_DATA_HOME HOME="$home" PATH="$1" bash "$source_dir/scripts/install-user.sh" "$release"; }
user_install /usr/bin:/bin >"$scratch/install-user.log"
for file in .local/bin/ostravel .local/bin/ostravel-render; do
    check "the per-user install puts ~/$file" test -x "$home/$file"
done
check "... the VST3 bundle in ~/.vst3" test -f "$home/.vst3/Ostravel.vst3/Contents/$(uname -m)-linux/Ostravel.so"
check "... the LV2 bundle in ~/.lv2" test -f "$home/.lv2/Ostravel.lv2/manifest.ttl"
user_desktop="$home/.local/share/applications/$OSTRAVEL_APP_ID.desktop"
check "... a valid desktop entry under ~/.local/share" desktop-file-validate "$user_desktop"
check "... which starts the installed application by its path" grep -qxF "Exec=$home/.local/bin/ostravel %f" "$user_desktop"
check "... the icon under ~/.local/share/icons/hicolor" test -f "$home/.local/share/icons/hicolor/256x256/apps/ostravel.png"
check "... and the kit type, in the user's MIME database" grep -qx "50:$OSTRAVEL_KIT_MIME_TYPE:\*\.qrnkit" "$home/.local/share/mime/globs2"
check "it says ~/.local/bin is not on PATH, and how to add it" grep -q "is not on your PATH" "$scratch/install-user.log"
check "... with the line to add" grep -qF "echo 'export PATH=\"\$HOME/.local/bin:\$PATH\"' >> ~/.profile" "$scratch/install-user.log"
user_install "$home/.local/bin:/usr/bin:/bin" >"$scratch/install-user-on-path.log"
check "with ~/.local/bin on PATH it says nothing of it" test "$(grep -c "PATH" "$scratch/install-user-on-path.log")" = 0
check "the installed renderer runs by name" env HOME="$home" PATH="$home/.local/bin:/usr/bin:/bin" \
    ostravel-render --segment 0 --bars 1 -o "$scratch/installed-render.wav"
check "... and writes its file" test -s "$scratch/installed-render.wav"

if ((failures > 0)); then
    echo "$failures check(s) failed"
    exit 1
fi
echo "the package holds"
