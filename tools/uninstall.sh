#!/bin/sh
# Removes what `make install` put in place: every file listed in the build tree's
# install_manifest.txt (the game, its pack, the man page, the menu entry, the icons and the
# software-centre metadata), then the game's own folders once empty, and refreshes the menu caches.
#   uninstall.sh MANIFEST PREFIX
# Honours DESTDIR as the install did (the manifest lists the paths without it). Nothing outside
# the manifest is touched: the players' settings in their home folders stay.
set -eu

manifest="${1:?usage: uninstall.sh MANIFEST PREFIX}"
prefix="${2:?usage: uninstall.sh MANIFEST PREFIX}"
if [ ! -f "$manifest" ]; then
  echo "uninstall: no $manifest: nothing was installed from this build tree (make install writes it)" >&2
  exit 1
fi
root="${DESTDIR:-}$prefix"

removed=0
while IFS= read -r file || [ -n "$file" ]; do
  case "$file" in
    /*) ;;
    *) continue;;
  esac
  file="${DESTDIR:-}$file"
  if [ -e "$file" ] || [ -L "$file" ]; then
    rm -f -- "$file"
    removed=$((removed + 1))
  fi
done < "$manifest"

# The pack's folders, deepest first; a folder someone put a file of their own into stays.
if [ -d "$root/share/tinymeadow" ]; then
  find "$root/share/tinymeadow" -depth -type d -exec rmdir --ignore-fail-on-non-empty {} +
fi

if [ -z "${DESTDIR:-}" ]; then
  command -v update-desktop-database >/dev/null 2>&1 && update-desktop-database -q "$root/share/applications" || true
  command -v gtk-update-icon-cache >/dev/null 2>&1 && gtk-update-icon-cache -q -t "$root/share/icons/hicolor" || true
fi
echo "uninstall: removed $removed files listed in $manifest"
