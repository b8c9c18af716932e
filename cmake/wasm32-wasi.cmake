# clang-14 with Debian's wasi-libc and wasm32 libc++ (found by clang's default sysroot for this target).
list(APPEND CMAKE_MODULE_PATH "${CMAKE_CURRENT_LIST_DIR}")
set(CMAKE_SYSTEM_NAME WASI)
set(CMAKE_SYSTEM_VERSION 1)
set(CMAKE_SYSTEM_PROCESSOR wasm32)
set(CMAKE_C_COMPILER clang-14)
set(CMAKE_CXX_COMPILER clang++-14)
set(CMAKE_C_COMPILER_TARGET wasm32-wasi)
set(CMAKE_CXX_COMPILER_TARGET wasm32-wasi)
set(CMAKE_TRY_COMPILE_TARGET_TYPE STATIC_LIBRARY)

# The wasm32 libc++abi cannot throw, so the module is built without exceptions; SIMD is on for Argon2.
set(CMAKE_C_FLAGS_INIT "-msimd128")
set(CMAKE_CXX_FLAGS_INIT "-msimd128 -fno-exceptions")
# The module travels with the page, so it is built for size and optimised as a whole when linked.
# Link-time optimisation inlines across the ML-DSA-87 sources, which signs faster than -O3 per file
# did; the one loop that needs more is Argon2's block function (src/signer/CMakeLists.txt).
set(CMAKE_C_FLAGS_RELEASE "-Oz -DNDEBUG -flto" CACHE STRING "C flags of the Release wasm build")
set(CMAKE_CXX_FLAGS_RELEASE "-Oz -DNDEBUG -flto -fno-rtti" CACHE STRING "C++ flags of the Release wasm build")
set(CMAKE_EXE_LINKER_FLAGS_RELEASE "-flto -Wl,--lto-O2" CACHE STRING "Link flags of the Release wasm build")
# No -O on the link line: clang would run wasm-opt itself and break SIMD; wasm-opt runs as its own step.
# So the link rule leaves out the compile flags that CMake would otherwise repeat there.
set(CMAKE_CXX_LINK_EXECUTABLE
    "<CMAKE_CXX_COMPILER> --target=wasm32-wasi <CMAKE_CXX_LINK_FLAGS> <LINK_FLAGS> <OBJECTS> -o <TARGET> <LINK_LIBRARIES>")
