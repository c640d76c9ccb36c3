# The flags every mingw-w64 compile starts from, the Windows viewer's and pagepak.exe's:
# Windows 10's API in its wide-character spelling, without the headers' min and max macros.
set(PAGEPAK_MINGW_FLAGS
  -std=c++20 -ffunction-sections
  -D_WIN32_WINNT=0x0A00 -DUNICODE -D_UNICODE -DWIN32_LEAN_AND_MEAN -DNOMINMAX
  ${PAGEPAK_WARNING_FLAGS})
