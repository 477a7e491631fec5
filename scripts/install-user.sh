#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs a built tree for the current user: Ostravel.vst3 into ~/.vst3, Ostravel.lv2 into
# ~/.lv2 and ostravel-render into ~/.local/bin. Each is copied beside its place first and then
# moved in, so an installed copy is never left half-replaced.
set -euo pipefail

build="${1:?usage: install-user.sh BUILD_DIR}"
artefacts="$build/Ostravel_artefacts/Release"

install_into() {
    local source="$1" folder="$2"
    local name target staging
    name="$(basename "$source")"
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
install_into "$build/tools/render/ostravel-render" "$HOME/.local/bin"

case ":$PATH:" in
    *":$HOME/.local/bin:"*) ;;
    *) echo "Note: $HOME/.local/bin is not on PATH; add it to run ostravel-render by name." ;;
esac
