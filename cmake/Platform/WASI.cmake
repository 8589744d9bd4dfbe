# What CMake knows of WASI, the system of the programs built as WebAssembly (see ../wasi.cmake),
# beyond its defaults: nothing; this file says that the system is known.
set(WASI 1)
