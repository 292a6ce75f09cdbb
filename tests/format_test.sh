#!/usr/bin/env bash
# The format check: every file on tests/formatted_files.txt follows
# .clang-format, as clang-format 14 reads it, and every C++ file of src,
# tests, fuzz and bench is on that list or on tests/unformatted_files.txt,
# so that no new file goes unchecked by being left off both.
# Usage: format_test.sh SOURCE_DIR CLANG_FORMAT
# Exits 77 (skipped) when CLANG_FORMAT is another version than 14, whose
# layout may differ.
set -euo pipefail
cd "$1"
clang_format=$2
version=$("$clang_format" --version)
if [[ $version != *" version 14."* ]]; then
  echo "skipped: the style is checked with clang-format 14, not $version" >&2
  exit 77
fi

# The paths a list names, without its comments and blank lines.
listed() { grep -v -e '^#' -e '^$' "$1" || true; }
mapfile -t formatted < <(listed tests/formatted_files.txt)
mapfile -t unformatted < <(listed tests/unformatted_files.txt)

status=0
for f in "${formatted[@]}" "${unformatted[@]}"; do
  [ -f "$f" ] || { echo "listed but missing: $f" >&2; status=1; }
done
twice=$(printf '%s\n' "${formatted[@]}" "${unformatted[@]}" | sort | uniq -d)
if [ -n "$twice" ]; then
  echo "on both lists or twice on one:" $twice >&2
  status=1
fi
unlisted=$(comm -23 <(find src tests fuzz bench \( -name '*.cpp' -o -name '*.h' \) | sort) \
                    <(printf '%s\n' "${formatted[@]}" "${unformatted[@]}" | sort -u))
if [ -n "$unlisted" ]; then
  echo "C++ files on neither list (a new file follows .clang-format and goes on formatted_files.txt):" $unlisted >&2
  status=1
fi
existing=()
for f in "${formatted[@]}"; do
  [ -f "$f" ] && existing+=("$f")
done
if ! "$clang_format" --dry-run -Werror "${existing[@]}"; then
  echo "files of formatted_files.txt that no longer follow .clang-format: see above (clang-format -i FILE mends them)" >&2
  status=1
fi
[ $status -eq 0 ] && echo "${#existing[@]} files follow .clang-format"
exit $status
