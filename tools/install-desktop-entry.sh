#!/bin/sh
# Installs the menu entry, the icons (hicolor theme: 48, 64, 128 and 256 pixels and the SVG) and
# the software-centre metadata (share/metainfo) for a game installed under PREFIX, its binary in
# PREFIX/BINDIR (default games). CMake's install step runs it (make install PREFIX=...).
#   install-desktop-entry.sh PREFIX [BINDIR [MERGED]]
# MERGED is the build's folder of the entry and metadata with their translations merged in
# (<build>/desktop); without it the untranslated ones of platform/desktop are installed.
# Honours DESTDIR for staged installs: files go to $DESTDIR$PREFIX, the entry runs $PREFIX/BINDIR.
# Prints every file it wrote, one per line, as $PREFIX/... (as CMake's install manifest lists
# files); the summary goes to stderr.
set -eu

prefix="${1:-/usr/local}"
case "$prefix" in
  /*) ;;
  *) echo "install-desktop-entry: PREFIX must be an absolute path, got '$prefix'" >&2; exit 2;;
esac

here="$(cd "$(dirname "$0")/.." && pwd)"
src="$here/platform/desktop"
merged="${3:-$src}"
root="${DESTDIR:-}$prefix"
apps="$root/share/applications"
hicolor="$root/share/icons/hicolor"
metainfo="$root/share/metainfo"
bindir="${2:-games}"
binary="$prefix/$bindir/tinymeadow"

# Desktop-entry values are strings, where a backslash is written twice. Exec's argument is also
# quoted (spaces are common in a home directory): inside the quotes ", `, $ and \ take a backslash,
# which the string rule doubles again, and % is written %% so it is not read as a field code.
escape_string() {
  printf '%s' "$1" | sed -e 's/\\/\\\\/g'
}
quote_exec() {
  printf '%s' "$1" | sed -e 's/\\/\\\\\\\\/g' -e 's/["`$]/\\&/g' -e 's/%/%%/g' -e 's/^/"/' -e 's/$/"/'
}

mkdir -p "$apps" "$metainfo"
tmp="$apps/.tinymeadow.desktop.$$"
trap 'rm -f "$tmp"' EXIT
{
  cat "$merged/tinymeadow.desktop"
  printf 'TryExec=%s\n' "$(escape_string "$binary")"
  printf 'Exec=%s\n' "$(quote_exec "$binary")"
} > "$tmp"
chmod 644 "$tmp"
mv "$tmp" "$apps/tinymeadow.desktop"
echo "$prefix/share/applications/tinymeadow.desktop"
for size in 48 64 128 256; do
  mkdir -p "$hicolor/${size}x${size}/apps"
  install -m 644 "$src/icons/${size}x${size}/tinymeadow.png" "$hicolor/${size}x${size}/apps/tinymeadow.png"
  echo "$prefix/share/icons/hicolor/${size}x${size}/apps/tinymeadow.png"
done
mkdir -p "$hicolor/scalable/apps"
install -m 644 "$src/icons/scalable/tinymeadow.svg" "$hicolor/scalable/apps/tinymeadow.svg"
echo "$prefix/share/icons/hicolor/scalable/apps/tinymeadow.svg"
for file in "$merged"/*.metainfo.xml; do
  install -m 644 "$file" "$metainfo/"
  echo "$prefix/share/metainfo/$(basename "$file")"
done

# Refresh the menu caches when the tools are there and we are installing for real.
if [ -z "${DESTDIR:-}" ]; then
  command -v update-desktop-database >/dev/null 2>&1 && update-desktop-database -q "$apps" >&2 || true
  command -v gtk-update-icon-cache >/dev/null 2>&1 && gtk-update-icon-cache -q -t "$hicolor" >&2 || true
fi
echo "installed $apps/tinymeadow.desktop, the icons under $hicolor and the metadata in $metainfo" >&2
