#pragma once

// Where the system lets an open file be reached through its handle alone (Linux with the GNU C
// library: reads and writes at a place, a name under /proc that opens the file behind a handle,
// stdio streams made of functions of our own), the files the saves hold are used so: nothing
// another program puts under their names meanwhile is read or written. Elsewhere they are
// reached by their names. VIRELDO_PORTABLE_FILES (the CMake option) builds that other path on
// Linux too, to try it.

#include <cstdio>   // defines __GLIBC__

#if defined(__linux__) && defined(__GLIBC__) && !defined(VIRELDO_PORTABLE_FILES)
#define VIRELDO_FILES_BY_HANDLE 1
#endif

namespace files {

#ifdef VIRELDO_FILES_BY_HANDLE
constexpr bool kFilesByHandle = true;
#else
constexpr bool kFilesByHandle = false;
#endif

} // namespace files
