#!/bin/sh
# Installs the Debian packages the build needs. As root it installs them; otherwise it prints the
# one command that would, and fails.
missing=""
for p in "$@"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
done
[ -z "$missing" ] && exit 0
if [ "$(id -u)" = "0" ]; then
  echo "Installing:$missing"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq && apt-get install -y -qq --no-install-recommends $missing >/dev/null || {
    echo "tinymeadow: could not install:$missing" >&2; exit 1; }
else
  echo "tinymeadow: missing packages. Run:" >&2
  echo "  sudo apt-get install$missing" >&2
  exit 1
fi
