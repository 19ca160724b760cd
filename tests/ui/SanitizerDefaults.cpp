// Sanitizer settings compiled into the test binary, so a run needs no environment: the font
// library keeps a few kilobytes per font it loads for the life of the process.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n";
}
