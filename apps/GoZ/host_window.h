#pragma once

#include "apps/GoZ/bridge_platform.h"

#include <cstddef>

// How the bridge recognises the Tesk main window among the desktop's top-level windows.

// Size of the title and class-name buffer; longer titles are cut.
constexpr std::size_t kWindowTextBufferSize = 256;
// How long one window may take to answer the title query.
constexpr unsigned kTitleQueryTimeoutMs = 250;

// Compares two NUL-terminated byte strings with 'a' to 'z' mapped to 'A' to 'Z' and every other
// byte unchanged, as unsigned bytes: negative, 0 or positive. It stops at the end of the first
// string, or after `count` bytes when `count` is given.
int CompareNoCase(const char* first, const char* second, std::size_t count = std::size_t(-1));

// True when the title's first " - " starts " - tesk" (case aside): "Scene - Tesk 15" passes,
// "A - B - Tesk" and "x -  Tesk" do not.
bool IsHostWindowTitle(const char* title);

// True when the class name is "WMgrBasic", "QWidget" or "Qt5152QWindowIcon" (case aside).
bool IsHostWindowClass(const char* className);

// The whole window test: a top-level window with a Tesk title and class. A window whose title
// query fails or times out counts as having an empty title.
bool IsHostWindow(CWindowSystem& windows, HostWindow window);

// The first top-level window that passes the window test, in enumeration order, or 0.
HostWindow FindHostWindow(CWindowSystem& windows);
