// SPDX-License-Identifier: GPL-3.0-or-later
// For the Windows tests: where Windows has the frame of each shown top-level
// window that has a title, and the work area of the monitor it is on, in the
// monitor's pixels, one line a window, in UTF-8:
//   TITLE|left top right bottom|work left top right bottom
// With --controls, after each window's line, a line for each of its shown
// controls that has a text, its line breaks as spaces:
//   TITLE|control|CLASS|TEXT
//   window_frames.exe [--controls]
#include <windows.h>

#include <cstdio>
#include <string>

namespace {

void printUtf8(const std::wstring& text)
{
    const int size = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, nullptr, 0, nullptr, nullptr);
    std::string bytes(size > 0 ? size - 1 : 0, '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, bytes.data(), size, nullptr, nullptr);
    std::fputs(bytes.c_str(), stdout);
}

bool listControls = false;

BOOL CALLBACK control(HWND child, LPARAM owner)
{
    wchar_t kind[64];
    wchar_t text[1024];
    if (!IsWindowVisible(child) || !GetClassNameW(child, kind, 64) || GetWindowTextW(child, text, 1024) == 0)
        return TRUE;
    wchar_t title[512];
    GetWindowTextW(reinterpret_cast<HWND>(owner), title, 512);
    std::wstring line(text);
    for (wchar_t& c : line)
        if (c == L'\r' || c == L'\n' || c == L'|')
            c = L' ';
    printUtf8(title);
    std::fputs("|control|", stdout);
    printUtf8(kind);
    std::fputc('|', stdout);
    printUtf8(line);
    std::fputc('\n', stdout);
    return TRUE;
}

BOOL CALLBACK look(HWND window, LPARAM)
{
    wchar_t title[512];
    if (!IsWindowVisible(window) || GetWindowTextW(window, title, 512) == 0)
        return TRUE;
    RECT frame;
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    if (!GetWindowRect(window, &frame)
        || !GetMonitorInfoW(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), &monitor))
        return TRUE;
    const RECT& work = monitor.rcWork;
    printUtf8(title);
    std::printf("|%ld %ld %ld %ld|work %ld %ld %ld %ld\n", frame.left, frame.top, frame.right, frame.bottom, work.left,
                work.top, work.right, work.bottom);
    if (listControls)
        EnumChildWindows(window, control, reinterpret_cast<LPARAM>(window));
    return TRUE;
}

} // namespace

int main(int argc, char* argv[])
{
    listControls = argc > 1 && std::string(argv[1]) == "--controls";
    // The monitor's own pixels, as the program sees them (it is DPI-aware).
    SetProcessDpiAwarenessContext(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2);
    EnumWindows(look, 0);
    std::fflush(stdout);
    return 0;
}
