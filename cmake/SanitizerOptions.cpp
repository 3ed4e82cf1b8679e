// Linked into every program of the sanitizer and fuzz builds (CMakeLists.txt): the options the
// sanitizer runtime starts from, for whoever runs the program, scripts/test or a hand. What
// ASAN_OPTIONS (then LSAN_OPTIONS, UBSAN_OPTIONS) says is applied over them.
//
// intercept_tls_get_addr=0: the runtime's hook on __tls_get_addr takes any thread-local block
// that starts 16 bytes past a 4 KB boundary for one of glibc before 2.19, and reads its range
// from what it takes for that glibc's header in front of it: here the allocator's own chunk
// header. LeakSanitizer then scans that garbage at exit and dies ("Tracer caught signal 11"),
// failing a sound run and hiding any leak it had. Every library loaded with dlopen that has
// thread-locals gets its block from malloc on first use (libjpeg, through Qt's JPEG plugin),
// and about one heap layout in 128 puts it there. Without the hook the block is still heap
// memory reached from the thread's own table: leaks and overflows are found as before
// (tests/sanitizers proves it).
extern "C" __attribute__((visibility("default"), used, no_sanitize("address", "undefined")))
const char *__asan_default_options()
{
    return "intercept_tls_get_addr=0";
}
