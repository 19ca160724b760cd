// Sanitizer settings compiled into a binary, so a run needs no environment: the font library
// keeps a few kilobytes per font it loads for the life of the process. Added to each binary
// as a source file, since nothing references these functions and a library's copy would not
// be linked in.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n";
}
