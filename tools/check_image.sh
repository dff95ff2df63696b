#!/usr/bin/env bash
# Checks every program and module of a product folder image:
# it may import only DLLs of Windows itself, and it must carry a version resource.
set -u
dir=${1:?usage: check_image.sh IMAGE_DIR}
objdump=${OBJDUMP:-i686-w64-mingw32-objdump}
allowed=" kernel32.dll user32.dll gdi32.dll advapi32.dll shell32.dll comctl32.dll comdlg32.dll
 ws2_32.dll wsock32.dll version.dll dsound.dll psapi.dll ole32.dll oleaut32.dll hhctrl.ocx
 msvcrt.dll winmm.dll shlwapi.dll imm32.dll winspool.drv rpcrt4.dll secur32.dll ntdll.dll
 uxtheme.dll msimg32.dll mpr.dll userenv.dll setupapi.dll crypt32.dll iphlpapi.dll "
[ -d "$dir" ] || { echo "no product image at $dir"; exit 1; }
bad=0; count=0
while IFS= read -r -d '' f; do
  count=$((count + 1))
  imports=$("$objdump" -p "$f" 2>/dev/null | sed -n 's/^[[:space:]]*DLL Name: //p' | tr 'A-Z' 'a-z')
  if [ -z "$("$objdump" -f "$f" 2>/dev/null | grep -i 'pei-i386')" ]; then
    echo "FAIL $f: not a 32-bit Windows image"; bad=1; continue
  fi
  for d in $imports; do
    case "$allowed" in
      *" $d "*) ;;
      *) echo "FAIL $f: imports $d, which is not part of Windows"; bad=1 ;;
    esac
  done
  # VS_VERSION_INFO is stored as UTF-16LE in the resource section.
  if ! LC_ALL=C grep -q -a -P 'V\x00S\x00_\x00V\x00E\x00R\x00S\x00I\x00O\x00N\x00_\x00I\x00N\x00F\x00O\x00' "$f"; then
    echo "FAIL $f: no version resource"; bad=1
  fi
done < <(find "$dir" -type f \( -iname '*.dll' -o -iname '*.exe' \) -print0)
echo "checked $count files in $dir"
exit $bad
