#!/usr/bin/env bash
# Fails when a C++ file of the tree differs from what clang-format 14 makes of it (the
# repository's .clang-format); names each such file. scripts/format fixes what you changed.
#   scripts/checks/format.sh [FILES...]   (no files: every C++ file under the source folders)
set -euo pipefail
cd "$(dirname "$0")/../.."
tool=$(command -v clang-format-14 || command -v clang-format || true)
if [ -z "$tool" ] || ! "$tool" --version | grep -q 'version 14\.'; then
  echo "format: clang-format 14 is needed (scripts/setup installs clang-format-14)" >&2
  exit 2
fi
if [ $# -gt 0 ]; then
  files=("$@")
else
  mapfile -t files < <(find engine client devserver app tools tests bench -type f \
    \( -name '*.h' -o -name '*.hpp' -o -name '*.cpp' -o -name '*.cc' -o -name '*.inl' \) | sort)
fi
report=$(mktemp)
trap 'rm -f "$report"' EXIT
if ! "$tool" --dry-run --Werror "${files[@]}" 2>"$report"; then
  awk -F: '/code should be clang-formatted/ { print "format: differs: " $1 }' "$report" | sort -u
  echo "format: run scripts/format (or clang-format-14 -i on the files above)" >&2
  exit 1
fi
echo "format: ${#files[@]} files match .clang-format"
