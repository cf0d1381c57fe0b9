#!/usr/bin/env bash
# The sources are formatted by the committed .clang-format and pass the committed .clang-tidy.
#
#   lint.sh SOURCE_DIR BUILD_DIR
set -euo pipefail
source_dir=$1
build_dir=$2
cd "$source_dir"
mapfile -t sources < <(git ls-files '*.cpp' '*.h' 2>/dev/null || find app display runtime tests bench -name '*.cpp' -o -name '*.h')
status=0
clang-format --dry-run --Werror "${sources[@]}" || status=1
mapfile -t units < <(printf '%s\n' "${sources[@]}" | grep -E '^(app|display|runtime)/.*\.cpp$')
for unit in "${units[@]}"; do
    clang-tidy -p "$build_dir" --quiet "$unit" 2>/dev/null | grep -E 'error|warning' && status=1
done
((status == 0)) && echo "formatted and tidy"
exit "$status"
