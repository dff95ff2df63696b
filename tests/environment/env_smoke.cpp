// Smoke test of the test environment: the Windows facilities every component relies on
// work in this Wine set-up (headless windows, WM_COPYDATA, loopback TCP, registry, DirectSound).
#include <winsock2.h>
#include <ws2tcpip.h>
#include <windows.h>
#include <mmsystem.h>
#include <dsound.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// Four independent tests each take one Windows facility through a full round trip and compare what
// comes back with what went in. The window test gets its data back through g_received, which
// SinkProc fills while the test's own SendMessageA call is still running, so both sides share it
// on one thread without a lock. The other three keep their state in locals. ASSERT_ checks guard
// results that later steps depend on, while EXPECT_ checks let a test go on to its clean-up.
std::string g_received;

LRESULT CALLBACK SinkProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_COPYDATA) {
    auto* cds = reinterpret_cast<const COPYDATASTRUCT*>(lp);
    // The sender's bytes may be read only while the message is being handled, so they are copied
    // here. The length comes from cbData, so no terminating NUL is needed.
    g_received.assign(static_cast<const char*>(cds->lpData), cds->cbData);
    // A reply derived from the request shows that this procedure answered: dwData 41 gives 42,
    // whereas DefWindowProcA would not compute it.
    return static_cast<LRESULT>(cds->dwData + 1);
  }
  return DefWindowProcA(hwnd, msg, wp, lp);
}

TEST(Environment, HiddenWindowReceivesCopyData) {
  WNDCLASSA wc{};
  wc.lpfnWndProc = SinkProc;
  wc.hInstance = GetModuleHandleA(nullptr);
  wc.lpszClassName = "RgwSmokeSink";
  ASSERT_NE(RegisterClassA(&wc), 0);
  HWND sink = CreateWindowExA(0, "RgwSmokeSink", "RgwSmoke", WS_POPUP, 0, 0, 0, 0, nullptr,
                              nullptr, wc.hInstance, nullptr);
  ASSERT_NE(sink, nullptr);
  // The window has no parent, so it is top-level and FindWindowA can find it although it is never
  // shown.
  EXPECT_EQ(FindWindowA("RgwSmokeSink", "RgwSmoke"), sink);

  const char payload[] = "hello";
  // The array holds 6 bytes with its NUL; one less sends just the 5 letters, which the comparison
  // with "hello" needs.
  COPYDATASTRUCT cds{41, sizeof payload - 1, const_cast<char*>(payload)};
  LRESULT r = SendMessageA(sink, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&cds));
  EXPECT_EQ(r, 42);
  EXPECT_EQ(g_received, "hello");
  EXPECT_NE(RegisterWindowMessageA("RgwSmokeMessage"), 0u);
  DestroyWindow(sink);
}

TEST(Environment, LoopbackTcpEcho) {
  WSADATA wsa;
  ASSERT_EQ(WSAStartup(MAKEWORD(2, 2), &wsa), 0);
  SOCKET srv = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  ASSERT_NE(srv, INVALID_SOCKET);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Port 0 lets the system pick a free port. getsockname then writes the chosen one into addr,
  // which the client connects to.
  addr.sin_port = 0;
  ASSERT_EQ(bind(srv, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  int len = sizeof addr;
  ASSERT_EQ(getsockname(srv, reinterpret_cast<sockaddr*>(&addr), &len), 0);
  // The listen queue completes the client's connection before accept is called, which lets one
  // thread play both ends.
  ASSERT_EQ(listen(srv, 1), 0);

  SOCKET cli = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  ASSERT_EQ(connect(cli, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  SOCKET peer = accept(srv, nullptr, nullptr);
  ASSERT_NE(peer, INVALID_SOCKET);
  ASSERT_EQ(send(cli, "ping", 4, 0), 4);
  char buf[8] = {};
  ASSERT_EQ(recv(peer, buf, sizeof buf, 0), 4);
  EXPECT_EQ(std::memcmp(buf, "ping", 4), 0);
  closesocket(peer);
  closesocket(cli);
  closesocket(srv);
  WSACleanup();
}

TEST(Environment, RegistryValueRoundTrip) {
  HKEY key;
  ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\RgwSmokeTest", 0, nullptr, 0,
                            KEY_ALL_ACCESS, nullptr, &key, nullptr),
            ERROR_SUCCESS);
  const char text[] = "value";
  // sizeof counts the NUL too, so 6 bytes are stored and the value read back is a terminated
  // string.
  ASSERT_EQ(RegSetValueExA(key, "Item", 0, REG_SZ, reinterpret_cast<const BYTE*>(text), sizeof text),
            ERROR_SUCCESS);
  char back[16] = {};
  DWORD size = sizeof back, type = 0;
  ASSERT_EQ(RegQueryValueExA(key, "Item", nullptr, &type, reinterpret_cast<BYTE*>(back), &size),
            ERROR_SUCCESS);
  EXPECT_EQ(type, static_cast<DWORD>(REG_SZ));
  EXPECT_STREQ(back, "value");
  RegCloseKey(key);
  EXPECT_EQ(RegDeleteKeyA(HKEY_CURRENT_USER, "Software\\RgwSmokeTest"), ERROR_SUCCESS);
}

TEST(Environment, DirectSoundBufferPlays) {
  LPDIRECTSOUND ds = nullptr;
  ASSERT_EQ(DirectSoundCreate(nullptr, &ds, nullptr), DS_OK);
  HWND wnd = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
  ASSERT_EQ(ds->SetCooperativeLevel(wnd, DSSCL_PRIORITY), DS_OK);
  WAVEFORMATEX fmt{};
  fmt.wFormatTag = WAVE_FORMAT_PCM;
  fmt.nChannels = 1;
  fmt.nSamplesPerSec = 22050;
  fmt.wBitsPerSample = 16;
  // One channel of 16 bits makes 2 bytes per frame, and 22050 frames a second make the 44100 bytes
  // below; DirectSound needs these fields to agree.
  fmt.nBlockAlign = 2;
  fmt.nAvgBytesPerSec = 44100;
  DSBUFFERDESC desc{};
  desc.dwSize = sizeof desc;
  // SetVolume and GetVolume work only on a buffer created with this flag.
  desc.dwFlags = DSBCAPS_CTRLVOLUME;
  // 4410 of 44100 bytes a second is a tenth of a second of sound.
  desc.dwBufferBytes = 4410;
  desc.lpwfxFormat = &fmt;
  LPDIRECTSOUNDBUFFER buf = nullptr;
  ASSERT_EQ(ds->CreateSoundBuffer(&desc, &buf, nullptr), DS_OK);
  // Volume is in hundredths of a decibel, so -600 means 6 dB quieter.
  EXPECT_EQ(buf->SetVolume(-600), DS_OK);
  LONG vol = 0;
  EXPECT_EQ(buf->GetVolume(&vol), DS_OK);
  EXPECT_EQ(vol, -600);
  EXPECT_EQ(buf->Play(0, 0, 0), DS_OK);
  buf->Stop();
  buf->Release();
  ds->Release();
  DestroyWindow(wnd);
}

}  // namespace
