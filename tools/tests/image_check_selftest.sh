#!/usr/bin/env bash
# The image check must fail on a module with a foreign import and no version resource.
set -u
checker=$1; fixture=$2
dir=$(mktemp -d); trap 'rm -rf "$dir"' EXIT
cp "$fixture" "$dir/"
out=$(bash "$checker" "$dir" 2>&1); rc=$?
echo "$out"
[ $rc -ne 0 ] || { echo "checker accepted a bad module"; exit 1; }
grep -q 'imports image_check_helper.dll' <<<"$out" || { echo "foreign import not reported"; exit 1; }
grep -q 'no version resource' <<<"$out" || { echo "missing version resource not reported"; exit 1; }
echo "checker rejects the bad module"
