// PUT_KEYS.EXE: puts key events into the console's input, where the next
// program the console runs reads them, as a key held down leaves them: one
// event with a repeat count. Usage: win32_put_keys CHARACTER COUNT.
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <cstdlib>

int main(int argc, char** argv) {
  if (argc != 3 || argv[1][0] == '\0') return 2;
  char* end = nullptr;
  const long count = std::strtol(argv[2], &end, 10);
  if (*end != '\0' || count < 1 || count > 0xFFFF) return 2;
  const HANDLE in =
      CreateFileA("CONIN$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                  nullptr, OPEN_EXISTING, 0, nullptr);
  if (in == INVALID_HANDLE_VALUE) return 1;
  const char c = argv[1][0];
  const SHORT key = VkKeyScanA(c);
  INPUT_RECORD records[2] = {};
  for (int i = 0; i < 2; ++i) {
    records[i].EventType = KEY_EVENT;
    KEY_EVENT_RECORD& event = records[i].Event.KeyEvent;
    event.bKeyDown = i == 0 ? TRUE : FALSE;
    event.wRepeatCount = static_cast<WORD>(i == 0 ? count : 1);
    event.wVirtualKeyCode = static_cast<WORD>(key & 0xFF);
    event.wVirtualScanCode = static_cast<WORD>(MapVirtualKeyA(key & 0xFF, MAPVK_VK_TO_VSC));
    event.uChar.UnicodeChar = static_cast<WCHAR>(static_cast<unsigned char>(c));
  }
  DWORD written = 0;
  return WriteConsoleInputW(in, records, 2, &written) != 0 && written == 2 ? 0 : 1;
}
