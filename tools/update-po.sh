#!/bin/sh
# Refreshes the translation template po/tinymeadow.pot from the files po/POTFILES lists and merges
# it into every po/<lang>.po, so translators see new and changed texts (marked fuzzy or empty).
# Run it after changing a translated text, then translate what it reports as untranslated.
set -eu
cd "$(dirname "$0")/.."
files=$(grep -v '^#' po/POTFILES)
xgettext --from-code=UTF-8 --keyword=tr:1 --keyword=tr:1c,2 --keyword=TR_NOOP:1 --keyword=TRC_NOOP:1c,2 --add-comments=TRANSLATORS: \
  --package-name=tinymeadow --msgid-bugs-address=tinymeadow@example.org --no-location \
  --sort-output -o po/tinymeadow.pot $files
for lang in $(grep -v '^#' po/LINGUAS); do
  [ -f "po/$lang.po" ] || msginit --no-translator --locale="$lang.UTF-8" -i po/tinymeadow.pot -o "po/$lang.po" 2>/dev/null
  msgmerge --quiet --update --backup=none --no-location --sort-output "po/$lang.po" po/tinymeadow.pot
  printf '%s: ' "$lang"
  msgfmt --statistics -o /dev/null "po/$lang.po"
done
