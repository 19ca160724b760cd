# Cross build for the 32-bit PCs that carry the monitoring chip: i686 without SSE, so all
# floating point goes through the x87 FPU, as on those machines. Debian's cross compiler and
# its :i386 multiarch libraries; the host's fltk-config and xvfb-run serve this build too.
#   cmake -S . -B build-i686 -G Ninja --toolchain cmake/i686-linux-gnu.cmake
# Tests run on an emulated Pentium II (qemu-user), a processor without SSE: this machine's
# own processor would execute a stray SSE instruction that the old PCs cannot. The pentium3
# model is no use for this, it lets SSE2 through.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR i686)

set(CMAKE_C_COMPILER i686-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER i686-linux-gnu-g++)
# -mno-sse and -mno-sse2 state what -march=i686 already implies: no vector unit to fall
# back on, whatever the compiler's defaults become.
set(CMAKE_C_FLAGS_INIT "-march=i686 -mno-sse -mno-sse2")
set(CMAKE_CXX_FLAGS_INIT "-march=i686 -mno-sse -mno-sse2")

set(CMAKE_LIBRARY_ARCHITECTURE i386-linux-gnu)
set(CMAKE_FIND_ROOT_PATH /usr/i686-linux-gnu /usr/lib/i386-linux-gnu)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY BOTH)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE BOTH)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE BOTH)

# Without qemu-user the programs still build; the tests refuse to (tests/CMakeLists.txt).
find_program(HWMON_QEMU_I386 qemu-i386 NO_CMAKE_FIND_ROOT_PATH)
if(HWMON_QEMU_I386)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${HWMON_QEMU_I386} -cpu pentium2)
endif()
