# Builds the programs as WebAssembly for WASI with Debian's own clang and wasm-ld (packages
# clang-14, lld-14, wasi-libc, libc++-14-dev-wasm32, libc++abi-14-dev-wasm32 and
# libclang-rt-14-dev-wasm32), which find WASI's C library and libc++ without a --sysroot. The
# programs come out as .wasm files that run under any WASI host: Node's node:wasi, or the page.
set(CMAKE_SYSTEM_NAME WASI)
list(APPEND CMAKE_MODULE_PATH ${CMAKE_CURRENT_LIST_DIR}) # Platform/WASI.cmake
set(CMAKE_SYSTEM_PROCESSOR wasm32)
set(CMAKE_CXX_COMPILER clang++-14)
set(CMAKE_CXX_COMPILER_TARGET wasm32-wasi)
set(CMAKE_EXECUTABLE_SUFFIX .wasm)
# WASI's libc++ is built without exceptions; running out of memory ends a program through its
# new handler, as everywhere. Bulk memory (in every browser since 2021) makes the compiler's block
# copies and fills single instructions rather than calls to the C library's byte loops.
set(CMAKE_CXX_FLAGS_INIT "-fno-exceptions -mbulk-memory -ftls-model=local-exec")
# Names and the features section are stripped later, by the page's own wasm-opt step: the wasm-opt
# that clang runs after linking reads the features (bulk memory) from that section.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-Wl,--strip-debug")
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
