#!/bin/bash
# Writes the stand-in FSX libraries' sources, .def files and include/fsx/fsx_entries.h from
# entries.txt (library, entry name prefix, ordinal:argument words), plus the data exports of
# LIB.data.def. Run from this folder.
set -e
enumof() { case $1 in api) echo kApi;; g3d) echo kG3d;; sim1) echo kSim1;; simscheduler) echo kSimScheduler;; util) echo kUtil;; window) echo kWindow;; esac; }
{
echo "// Prototypes of the FSX library entries called by ordinal (generated from facades/entries.txt:"
echo "// library, name prefix, ordinal:argument words). Every argument is a 32-bit word; see"
echo "// fsx_interface.h for what each one is. Our test modules import these by ordinal."
echo "#pragma once"; echo; echo "#include <cstdint>"; echo; echo 'extern "C" {'
while read lib prefix rest; do for e in $rest; do o=${e%:*}; n=${e#*:}; args=""; for ((i=0;i<n;i++)); do args+="${args:+, }uint32_t"; done; echo "uint32_t __stdcall ${prefix}${o}(${args:-void});"; done; done < entries.txt
echo "}"; } > ../include/fsx/fsx_entries.h
while read lib prefix rest; do
 { echo "; $lib.dll of the stand-in FSX: entries by ordinal only."; echo "LIBRARY $lib.dll"; echo "EXPORTS"
   for e in $rest; do o=${e%:*}; n=${e#*:}; echo "  ${prefix}${o}@$((n*4)) @$o NONAME"; done
   if [ -f $lib.data.def ]; then cat $lib.data.def; fi; } > $lib.def
 { echo "// $lib.dll of the stand-in FSX: every entry hands its argument words to the host in the"; echo "// loading program (facade_forward.h). Generated from entries.txt."
   echo '#include "facade_forward.h"'; echo '#include "fsx/fsx_entries.h"'; echo '#include "fsx/fsx_interface.h"'; echo; echo "using rgw::fsx::Forward;"; echo
   for e in $rest; do o=${e%:*}; n=${e#*:}; params=""; vals=""; for ((i=0;i<n;i++)); do params+="${params:+, }uint32_t a$i"; vals+="${vals:+, }a$i"; done
     echo "extern \"C\" uint32_t __stdcall ${prefix}${o}(${params:-void}) {"
     if [ $n = 0 ]; then echo "  return Forward(rgw::fsx::$(enumof $lib), $o, nullptr, 0);"; else echo "  const uint32_t a[] = {$vals};"; echo "  return Forward(rgw::fsx::$(enumof $lib), $o, a, $n);"; fi
     echo "}"; done; } > $lib.cpp
done < entries.txt
