#!/usr/bin/env bash
# Checks a product folder image: it holds exactly the files and folders of a complete
# installation (the list below; nothing missing, nothing else), and every program and module
# in it imports only DLLs of Windows itself, carries a version resource, is stripped (no symbol
# table, no debug sections) and holds none of the given build paths.
#   check_image.sh [--forbid PATH]... IMAGE_DIR            the whole check
#   check_image.sh [--forbid PATH]... --modules-only DIR   only the program and module check
set -u
export LC_ALL=C
list=1
forbidden=()
while [ $# -gt 0 ]; do
  case "$1" in
    --modules-only) list=0; shift ;;
    --forbid) forbidden+=("${2:?--forbid takes a path}"); shift 2 ;;
    *) break ;;
  esac
done
dir=${1:?usage: check_image.sh [--forbid PATH]... [--modules-only] IMAGE_DIR}
objdump=${OBJDUMP:-i686-w64-mingw32-objdump}
nm=${NM:-i686-w64-mingw32-nm}
allowed=" kernel32.dll user32.dll gdi32.dll advapi32.dll shell32.dll comctl32.dll comdlg32.dll
 ws2_32.dll wsock32.dll version.dll dsound.dll psapi.dll ole32.dll oleaut32.dll hhctrl.ocx
 msvcrt.dll winmm.dll shlwapi.dll imm32.dll winspool.drv rpcrt4.dll secur32.dll ntdll.dll
 uxtheme.dll msimg32.dll mpr.dll userenv.dll setupapi.dll crypt32.dll iphlpapi.dll "

# Every file of the image, by its path in the product folder (names as they are spelled).
image_files="
RGWHelp.exe
RGWConfig.exe
RGWRemote.exe
RGWDeleter.exe
NeskCli.dll
RGWDATA.DAT
DLLS/FS9/NeskCore2004.DLL
DLLS/FS9/NeskChor.DLL
DLLS/FS9/NeskNet.DLL
DLLS/FSX/NSCX_AP.dll
AIRPORT/RGWA_XRGW_SMP.BGL
AIRPORT/RGWA_XRGW_SMP.CFG
AIRPORT/RGW9_XRGW_SMP.BGL
AIRPORT/RGWX_XRGW_SMP.BGL
DATA/DATA_9001.A
DATA/DATA_9001.B
SCENERY/RGW_L0200V3.BGL
TEXTURE/RGW-VN-01-04-0000.BMP
TEXTURE/RGW-VN-01-04-0000_LM.BMP
TEXTURE/RGW-VN-02-02-0000.BMP
TEXTURE/RGW-VN-02-02-0000_LM.BMP
TEXTURE/RGW-VN-03-01-0000.BMP
TEXTURE/RGW-VN-03-01-0000_LM.BMP
"
# Every folder of the image.
image_folders="
AIRPORT
DATA
DLLS
DLLS/FS9
DLLS/FSX
SCENERY
TEXTURE
"

[ -d "$dir" ] || { echo "no product image at $dir"; exit 1; }
bad=0; count=0

if [ $list -eq 1 ]; then
  expected=$(printf '%s\n' $image_files | sort)
  found=$(cd "$dir" && find . -mindepth 1 -type f | sed 's|^\./||' | sort)
  while IFS= read -r f; do
    [ -n "$f" ] && { echo "FAIL $dir/$f: missing from the image"; bad=1; }
  done < <(comm -23 <(echo "$expected") <(echo "$found"))
  while IFS= read -r f; do
    [ -n "$f" ] && { echo "FAIL $dir/$f: not a file of the image"; bad=1; }
  done < <(comm -13 <(echo "$expected") <(echo "$found"))
  expected=$(printf '%s\n' $image_folders | sort)
  found=$(cd "$dir" && find . -mindepth 1 -type d | sed 's|^\./||' | sort)
  while IFS= read -r f; do
    [ -n "$f" ] && { echo "FAIL $dir/$f: folder missing from the image"; bad=1; }
  done < <(comm -23 <(echo "$expected") <(echo "$found"))
  while IFS= read -r f; do
    [ -n "$f" ] && { echo "FAIL $dir/$f: not a folder of the image"; bad=1; }
  done < <(comm -13 <(echo "$expected") <(echo "$found"))
fi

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
  if ! grep -q -a -P 'V\x00S\x00_\x00V\x00E\x00R\x00S\x00I\x00O\x00N\x00_\x00I\x00N\x00F\x00O\x00' "$f"; then
    echo "FAIL $f: no version resource"; bad=1
  fi
  if "$objdump" -h "$f" 2>/dev/null | grep -q ' \.debug_'; then
    echo "FAIL $f: not stripped (debug sections)"; bad=1
  elif ! "$nm" "$f" 2>&1 | grep -q 'no symbols'; then
    echo "FAIL $f: not stripped (symbol table)"; bad=1
  fi
  for path in "${forbidden[@]}"; do
    # The path as the build wrote it, and in Windows form.
    if grep -q -a -F -e "$path" -e "${path//\//\\}" "$f"; then
      echo "FAIL $f: carries the build path $path"; bad=1
    fi
  done
done < <(find "$dir" -type f \( -iname '*.dll' -o -iname '*.exe' \) -print0)
echo "checked $count modules in $dir"
exit $bad
