#!/usr/bin/env bash
# Writes the commands of the README's section "Files from other programs",
# as they stand, one file each: DIR/recipe1, DIR/recipe2, ... in the order of
# the README. Shared by the examples test and bench/recipes.sh.
# Usage: readme_recipes.sh README DIR
set -euo pipefail
rm -f "$2"/recipe*
awk -v dir="$2" '
  /^### Files from other programs$/ { on = 1; next }
  on && !code && /^#/ { exit }
  on && /^```sh$/ { code = 1; n++; next }
  on && code && /^```$/ { code = 0; next }
  on && code { print > (dir "/recipe" n) }' "$1"
