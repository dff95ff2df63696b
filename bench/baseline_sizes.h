// The message sizes of the bare baselines: those of the data-channel read that the link
// benchmarks time (the tools' 26-byte DataRead of the 2-byte version word, and its DataReply
// of 8 + 2 bytes), and the names the baseline's two processes meet by.
#pragma once

#include <cstddef>
#include <cstdint>

#include "link/link_tag.h"

namespace rgw::bench {

constexpr size_t kRequestSize = 26;
constexpr size_t kReplySize = 4 + 4 + 2;  // header, count, two data bytes
static_assert(kReplySize == 10);
constexpr uint32_t kTag = link::LinkTag;
constexpr const char* kPeerClass = "RgwBenchPeer";

}  // namespace rgw::bench
