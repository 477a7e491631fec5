#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs a built tree for the current user: Ostravel.vst3 into ~/.vst3, Ostravel.lv2 into
# ~/.lv2, ostravel-render and the standalone application (as ostravel) into ~/.local/bin, and the
# application's desktop entry, kit MIME type and icon under ~/.local/share (XDG_DATA_HOME), so
# that it is in the desktop's menu and opens .qrnkit files. Each binary and bundle is copied
# beside its place first and then moved in, so an installed copy is never left half-replaced.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:?usage: install-user.sh BUILD_DIR}"
artefacts="$build/Ostravel_artefacts/Release"
bin="$HOME/.local/bin"
share="${XDG_DATA_HOME:-$HOME/.local/share}"

install_into() {
    local source="$1" folder="$2" name="${3:-$(basename "$1")}"
    local target staging
    target="$folder/$name"
    staging="$folder/.$name.installing"
    mkdir -p "$folder"
    rm -rf "$staging"
    cp -R "$source" "$staging"
    rm -rf "$target"
    mv "$staging" "$target"
    echo "Installed $target"
}

install_into "$artefacts/VST3/Ostravel.vst3" "$HOME/.vst3"
install_into "$artefacts/LV2/Ostravel.lv2" "$HOME/.lv2"
install_into "$build/tools/render/ostravel-render" "$bin"

# A tree built without the standalone (the test build) has no application to install.
if [[ -x "$artefacts/Standalone/Ostravel" ]]; then
    install_into "$artefacts/Standalone/Ostravel" "$bin" ostravel
    # The desktop starts it by its full path, whether or not ~/.local/bin is on PATH.
    "$root/scripts/install-desktop-files.sh" "$build" "$share" "$bin/ostravel"
    echo "Installed the desktop entry, the .qrnkit file type and the icon under $share"
    # The desktop's caches, where the tools are there (shared-mime-info, desktop-file-utils).
    if command -v update-mime-database >/dev/null; then
        update-mime-database "$share/mime"
    fi
    if command -v update-desktop-database >/dev/null; then
        update-desktop-database "$share/applications"
    fi
else
    echo "No standalone application in $build (built without OSTRAVEL_BUILD_STANDALONE): not installed."
fi

case ":$PATH:" in
    *":$bin:"*) ;;
    *)
        echo
        echo "Note: $bin is not on your PATH, so the shell does not find ostravel and"
        echo "ostravel-render by name. To add it for every new shell, run"
        echo
        echo "    echo 'export PATH=\"\$HOME/.local/bin:\$PATH\"' >> ~/.profile"
        echo
        echo "and log in again; in this shell, run: export PATH=\"\$HOME/.local/bin:\$PATH\""
        ;;
esac
