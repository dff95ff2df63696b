// A module whose Linkage carries a wrong version word: the loader must refuse it.
#include "fs2004/module_records.h"

namespace {
void RGW_FS9_ENTRY Init() {}
}  // namespace

extern "C" {
rgw::fs9::LinkageRecord<1> Linkage = {{0x4242, &Init, &Init, 0, 0, 0x800}, {nullptr}};
rgw::fs9::ImportTable<0> ImportTable = {{{0, nullptr}}};
}
