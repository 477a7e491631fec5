#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the standalone application's desktop files from a built tree into a share folder:
# the desktop entry (starting EXEC), the kit's MIME type and the icon, as PNGs in the hicolor
# theme's usual sizes and as SVG, drawn from the one picture in packaging/. The Debian package
# (build-deb.sh, into /usr/share) and the per-user install (install-user.sh, into
# ~/.local/share) both install them through this.
#
#   install-desktop-files.sh BUILD_DIR SHARE_DIR EXEC
set -euo pipefail

build="${1:?usage: install-desktop-files.sh BUILD_DIR SHARE_DIR EXEC}"
share="${2:?usage: install-desktop-files.sh BUILD_DIR SHARE_DIR EXEC}"
exec_path="${3:?usage: install-desktop-files.sh BUILD_DIR SHARE_DIR EXEC}"
# shellcheck source=/dev/null
source "$build/packaging/package.env"

install -d -m 0755 "$share/applications" "$share/mime/packages"
sed "s|^Exec=ostravel |Exec=$exec_path |" "$build/packaging/$OSTRAVEL_APP_ID.desktop" \
    >"$share/applications/$OSTRAVEL_APP_ID.desktop"
chmod 0644 "$share/applications/$OSTRAVEL_APP_ID.desktop"
install -m 0644 "$build/packaging/ostravel-kit.xml" "$share/mime/packages/ostravel.xml"

for size in 16 22 24 32 48 64 128 256; do
    icons="$share/icons/hicolor/${size}x${size}/apps"
    install -d -m 0755 "$icons"
    rsvg-convert -w "$size" -h "$size" "$build/packaging/ostravel.svg" -o "$icons/ostravel.png"
    chmod 0644 "$icons/ostravel.png"
done
install -d -m 0755 "$share/icons/hicolor/scalable/apps"
install -m 0644 "$build/packaging/ostravel.svg" "$share/icons/hicolor/scalable/apps/ostravel.svg"
