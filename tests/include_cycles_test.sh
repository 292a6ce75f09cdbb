#!/usr/bin/env bash
# No include circle among the modules of src/ (src/core, src/x and main):
# module a depends on module b when a.h or a.cpp includes "b.h" (tests
# beside the modules do not count). tsort refuses a graph with a loop and
# names the modules on it.
# Usage: include_cycles_test.sh SOURCE_DIR
set -euo pipefail
src=$1/src
for f in "$src"/*/*.h "$src"/*/*.cpp "$src"/*.cpp; do
  case $f in *_test.cpp) continue ;; esac
  module=$(basename "${f%.*}")
  echo "$module $module"
  sed -n 's/^#include "\([^"]*\)\.h".*/\1/p' "$f" | while read -r dep; do
    if compgen -G "$src/*/$dep.h" >/dev/null; then echo "$module $dep"; fi
  done
done | tsort >/dev/null
