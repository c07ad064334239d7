#!/bin/sh
# Keeps the layers pointing one way: each folder may include only itself and the folders below it.
#
#   platform -> game -> menus, levels -> frame -> app -> engine
#
# (menus and levels sit side by side and do not include each other.) Prints every include that
# points up or sideways and exits 1 when there is one.
cd "$(dirname "$0")/.." || exit 2

allowed() {
    case "$1" in
        engine) echo "engine" ;;
        app) echo "app engine" ;;
        frame) echo "frame app engine" ;;
        menus) echo "menus frame app engine" ;;
        levels) echo "levels frame app engine" ;;
        game) echo "game menus levels frame app engine" ;;
        platform) echo "platform game menus levels frame app engine" ;;
    esac
}

status=0
for layer in engine app frame menus levels game platform; do
    ok=$(allowed "$layer")
    # "file:line:folder" for every project include in the layer.
    hits=$(grep -rnE '^#include "[a-z_]+/' "$layer" --include='*.cpp' --include='*.h' |
        sed -E 's|^([^:]+:[0-9]+):#include "([a-z_]+)/.*|\1:\2|')
    for hit in $hits; do
        target=${hit##*:}
        case " $ok " in
            *" $target "*) ;;
            *)
                echo "layers: ${hit%:*} includes $target/, which is above or beside $layer/"
                status=1
                ;;
        esac
    done
done
exit $status
