# The fuzz build: clang's libFuzzer with AddressSanitizer and UndefinedBehaviorSanitizer. Everything in this
# tree is instrumented (fuzzer-no-link), so the targets reach the library's own code; only the fuzz
# programs link libFuzzer's main (fuzz/CMakeLists.txt). Configure it in a tree of its own:
#   CC=clang CXX=clang++ cmake -S . -B build/fuzz -G Ninja -DFOLIO_FUZZ=ON -DFOLIO_TESTS=OFF
if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  message(FATAL_ERROR "FOLIO_FUZZ needs clang (configure with CC=clang CXX=clang++)")
endif()
if(WIN32)
  message(FATAL_ERROR "FOLIO_FUZZ builds the native portable core only")
endif()
add_compile_options(-fsanitize=address,undefined,fuzzer-no-link -fno-sanitize-recover=all
                    -fno-omit-frame-pointer -UNDEBUG)
add_link_options(-fsanitize=address,undefined)
