#!/usr/bin/env bash
# Installs the build tree into a temporary prefix and checks that every file
# lands where users and their tools look for it, and that what landed works.
# Usage: install_test.sh BUILD_DIR VERSION
set -euo pipefail
build=$1
version=$2

prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

cmake --install "$build" --prefix "$prefix" >"$prefix/install.log" ||
  { cat "$prefix/install.log" >&2; exit 1; }

executables=(
  bin/lumigraf
  share/doc/lumigraf/examples/make-million
  share/doc/lumigraf/examples/make-spiral
)
files=(
  share/man/man1/lumigraf.1.gz
  share/bash-completion/completions/lumigraf
  share/doc/lumigraf/README.md
  share/doc/lumigraf/docs/screenshot.png
  share/doc/lumigraf/examples/sine.dat
  share/doc/lumigraf/examples/waves.dat
  share/doc/lumigraf/examples/oscillator.dat
  share/doc/lumigraf/examples/weather.dat
  share/doc/lumigraf/examples/spiral.bin
  share/doc/lumigraf/examples/logger.dat
  share/doc/lumigraf/examples/runs.dat
  share/doc/lumigraf/examples/station.csv
  share/doc/lumigraf/examples/quoted.csv
  share/doc/lumigraf/examples/gaps.csv
  share/doc/lumigraf/examples/gaps.tsv
  share/doc/lumigraf/examples/prices.csv
  share/doc/lumigraf/examples/readings.csv
)
for f in "${executables[@]}"; do
  [ -f "$prefix/$f" ] && [ -x "$prefix/$f" ] || fail "$f is missing or not executable"
done
for f in "${files[@]}"; do
  [ -f "$prefix/$f" ] || fail "$f is missing"
done

# Every file the installed README links to is installed beside it.
doc=$prefix/share/doc/lumigraf
for target in $(grep -o ']([^)#:]*)' "$doc/README.md" | sed 's/^](//; s/)$//' | sort -u); do
  [ -f "$doc/$target" ] || fail "the installed README links to $target, which is not installed"
done

# The installed program starts and answers -V.
if ! "$prefix/bin/lumigraf" -V </dev/null >"$prefix/version.out" 2>"$prefix/version.err"; then
  fail "lumigraf -V exited with a failure status"
  cat "$prefix/version.err" >&2
fi
grep -qx "  version: $version" "$prefix/version.out" ||
  fail "lumigraf -V does not show version $version: $(cat "$prefix/version.out")"

# man finds the page under the prefix and formats it without a warning.
page=$(MANPATH="$prefix/share/man" man -w lumigraf 2>/dev/null || true)
[ "$page" = "$prefix/share/man/man1/lumigraf.1.gz" ] ||
  fail "man -w lumigraf found '$page' instead of the installed page"
warnings=$(MANWIDTH=80 man --warnings -l "$prefix/share/man/man1/lumigraf.1.gz" 2>&1 >/dev/null)
[ -z "$warnings" ] || fail "the installed man page formats with warnings: $warnings"
# Unpacked to a file first: grep -q leaves a pipe at its first match, and
# zcat, still writing a page longer than one block, would die of SIGPIPE.
zcat "$prefix/share/man/man1/lumigraf.1.gz" >"$prefix/lumigraf.1"
grep -q "^\.TH LUMIGRAF 1 .*\"lumigraf $version\"" "$prefix/lumigraf.1" ||
  fail "the man page does not name version $version"

# The completion loads and offers the long options.
offered=$(bash -c 'source "$1"; complete -p lumigraf >/dev/null || exit 1
  COMP_WORDS=(lumigraf --no-p); COMP_CWORD=1; _lumigraf; echo "${COMPREPLY[*]}"' _ \
  "$prefix/share/bash-completion/completions/lumigraf") || offered="(failed to load)"
[ "$offered" = "--no-pixmap --no-pipe" ] || fail "completion of --no-p gave '$offered'"
offered=$(bash -c 'source "$1"; COMP_WORDS=(lumigraf --to); COMP_CWORD=1; _lumigraf; echo "${COMPREPLY[*]}"' _ \
  "$prefix/share/bash-completion/completions/lumigraf") || offered="(failed to load)"
[ "$offered" = "--tolerant" ] || fail "completion of --to gave '$offered'"
offered=$(bash -c 'source "$1"; COMP_WORDS=(lumigraf --d); COMP_CWORD=1; _lumigraf; echo "${COMPREPLY[*]}"' _ \
  "$prefix/share/bash-completion/completions/lumigraf") || offered="(failed to load)"
[ "$offered" = "--date-format= --decimal-comma" ] || fail "completion of --d gave '$offered'"
# After --output= it offers file names.
offered=$(cd "$prefix/share/bash-completion" && bash -c 'source "$1"; COMP_WORDS=(lumigraf --output = com); COMP_CWORD=3; _lumigraf; echo "${COMPREPLY[*]}"' _ \
  "$prefix/share/bash-completion/completions/lumigraf") || offered="(failed to load)"
[ "$offered" = "completions" ] || fail "completion of --output=com gave '$offered'"

if [ "$failures" -ne 0 ]; then
  echo "$failures check(s) failed; installed files:" >&2
  (cd "$prefix" && find . -type f | sort) >&2
  exit 1
fi
echo "every installed file is in place under the prefix"
