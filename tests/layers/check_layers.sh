#!/bin/sh
# Every layer includes only itself and the layers below it:
#   core < platform < sound < c64 < gameplay < display < frontend < shell
# and KarvoSetup shares nothing with the game but core (the settings file).
# Prints each include that reaches upward and fails if there is one.
set -u
root="${1:?usage: check_layers.sh SOURCE_DIR}"
order="core platform sound c64 gameplay display frontend shell"

rank() {
    i=0
    for layer in $order; do
        [ "$layer" = "$1" ] && { echo "$i"; return; }
        i=$((i + 1))
    done
    echo ""
}

failures=$(mktemp)
trap 'rm -f "$failures"' EXIT
for layer in $order setup; do
    [ -d "$root/$layer" ] || continue
    for file in "$root/$layer"/*.cpp "$root/$layer"/*.h; do
        [ -f "$file" ] || continue
        grep -o '^#include "[a-z0-9_]*/' "$file" | sed 's/^#include "//; s/\/$//' | sort -u | while read -r used; do
            if [ "$layer" = setup ]; then
                case "$used" in core | setup | assets) continue ;; esac
                echo "${file#$root/}: includes $used/ (KarvoSetup may include only core/)"
                echo x >>"$failures"
                continue
            fi
            from=$(rank "$layer")
            to=$(rank "$used")
            if [ -z "$to" ] || [ "$to" -gt "$from" ]; then
                echo "${file#$root/}: includes $used/, which is above $layer/"
                echo x >>"$failures"
            fi
        done
    done
done
if [ -s "$failures" ]; then
    echo "$(wc -l <"$failures") upward include(s)"
    exit 1
fi
echo "every include goes to the same layer or one below"
