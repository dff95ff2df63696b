#!/usr/bin/env bash
# The image check must fail on a module with a foreign import, no version resource and its
# symbols, on an image with a file missing or a file too many, and on an image with an
# unstripped file or one that holds a build path; a complete image passes.
#   image_check_selftest.sh CHECKER BAD_MODULE IMAGE_DIR BUILD_PATH
set -u
checker=$1; fixture=$2; image=$3; build_path=$4
objcopy=${OBJCOPY:-i686-w64-mingw32-objcopy}
dir=$(mktemp -d); trap 'rm -rf "$dir"' EXIT
fail() { echo "$1"; exit 1; }

mkdir "$dir/modules"
cp "$fixture" "$dir/modules/"
out=$(bash "$checker" --modules-only "$dir/modules" 2>&1); rc=$?
echo "$out"
[ $rc -ne 0 ] || fail "checker accepted a bad module"
grep -q 'imports image_check_helper.dll' <<<"$out" || fail "foreign import not reported"
grep -q 'no version resource' <<<"$out" || fail "missing version resource not reported"
grep -q 'not stripped' <<<"$out" || fail "unstripped module not reported"

cp -r "$image" "$dir/image"
out=$(bash "$checker" --forbid "$build_path" "$dir/image" 2>&1) ||
  fail "checker refused the complete image: $out"
cp -r "$image" "$dir/touched"
"$objcopy" --add-symbol leftover=.text:0 "$dir/touched/NeskCli.dll"
echo "debug information" > "$dir/debug_info"
"$objcopy" --add-section .debug_info="$dir/debug_info" "$dir/touched/RGWDeleter.exe"
printf 'built in %s/modules/core/dialogs.cpp' "$build_path" >> "$dir/touched/DLLS/FS9/NeskChor.DLL"
printf 'Z:%s\\tools' "${build_path//\//\\}" >> "$dir/touched/RGWRemote.exe"
out=$(bash "$checker" --forbid "$build_path" "$dir/touched" 2>&1); rc=$?
echo "$out"
[ $rc -ne 0 ] || fail "checker accepted unstripped files and build paths"
grep -q 'NeskCli.dll: not stripped (symbol table)' <<<"$out" || fail "symbol table not reported"
grep -q 'RGWDeleter.exe: not stripped (debug sections)' <<<"$out" || fail "debug section not reported"
grep -q "NeskChor.DLL: carries the build path" <<<"$out" || fail "build path not reported"
grep -q "RGWRemote.exe: carries the build path" <<<"$out" || fail "Windows build path not reported"
[ "$(grep -c FAIL <<<"$out")" -eq 4 ] || fail "other files of the image were refused"
rm "$dir/image/AIRPORT/RGWA_XRGW_SMP.CFG"
rmdir "$dir/image/SCENERY" 2>/dev/null || rm -r "$dir/image/SCENERY"
echo x > "$dir/image/DATA/DATA_9001.DAT"
out=$(bash "$checker" "$dir/image" 2>&1); rc=$?
echo "$out"
[ $rc -ne 0 ] || fail "checker accepted an incomplete image"
grep -q 'AIRPORT/RGWA_XRGW_SMP.CFG: missing from the image' <<<"$out" || fail "missing file not reported"
grep -q 'SCENERY: folder missing from the image' <<<"$out" || fail "missing folder not reported"
grep -q 'DATA/DATA_9001.DAT: not a file of the image' <<<"$out" || fail "extra file not reported"
echo "checker rejects the bad module, the incomplete image, unstripped files and build paths"
