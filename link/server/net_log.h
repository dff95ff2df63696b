// The traffic log "Neskora\NetLog.txt": every message received ("=>") and sent ("<="), as a
// head line and the bytes in lines of up to 16. Written only on the simulator's thread.
#pragma once

#include <cstddef>
#include <cstdint>

namespace nesknet {

constexpr char kReceived[] = "=>";
constexpr char kSent[] = "<=";

// Creates the log file anew under the simulator folder; false when it cannot be created.
bool OpenNetLog(const char* simFolder);
void CloseNetLog();
bool NetLogOpen();
void LogMessage(const char* direction, int32_t peer, size_t length, const void* message,
                int32_t transport);

}  // namespace nesknet
