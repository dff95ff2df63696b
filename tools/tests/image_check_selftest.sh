#!/usr/bin/env bash
# The image check must fail on a module with a foreign import and no version resource, and on
# an image with a file missing or a file too many; a complete image passes.
#   image_check_selftest.sh CHECKER BAD_MODULE IMAGE_DIR
set -u
checker=$1; fixture=$2; image=$3
dir=$(mktemp -d); trap 'rm -rf "$dir"' EXIT
fail() { echo "$1"; exit 1; }

mkdir "$dir/modules"
cp "$fixture" "$dir/modules/"
out=$(bash "$checker" --modules-only "$dir/modules" 2>&1); rc=$?
echo "$out"
[ $rc -ne 0 ] || fail "checker accepted a bad module"
grep -q 'imports image_check_helper.dll' <<<"$out" || fail "foreign import not reported"
grep -q 'no version resource' <<<"$out" || fail "missing version resource not reported"

cp -r "$image" "$dir/image"
out=$(bash "$checker" "$dir/image" 2>&1) || fail "checker refused the complete image: $out"
rm "$dir/image/AIRPORT/RGWA_XRGW_SMP.CFG"
rmdir "$dir/image/SCENERY" 2>/dev/null || rm -r "$dir/image/SCENERY"
echo x > "$dir/image/DATA/DATA_9001.DAT"
out=$(bash "$checker" "$dir/image" 2>&1); rc=$?
echo "$out"
[ $rc -ne 0 ] || fail "checker accepted an incomplete image"
grep -q 'AIRPORT/RGWA_XRGW_SMP.CFG: missing from the image' <<<"$out" || fail "missing file not reported"
grep -q 'SCENERY: folder missing from the image' <<<"$out" || fail "missing folder not reported"
grep -q 'DATA/DATA_9001.DAT: not a file of the image' <<<"$out" || fail "extra file not reported"
echo "checker rejects the bad module and the incomplete image"
