# Checked builds (clang from Debian):
#   -DKARVO_SANITIZE=ON  AddressSanitizer + UndefinedBehaviorSanitizer on every
#                        object; undefined behaviour aborts instead of going on.
#   -DKARVO_FUZZ=ON      also the libFuzzer harnesses of tests/fuzz. The libraries
#                        get the fuzzer's coverage hooks too, so one build tree
#                        serves both the sanitized test suite and the fuzzers.
#   -DKARVO_TSAN=ON      ThreadSanitizer (the sound and C64 tests).
option(KARVO_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
option(KARVO_FUZZ "Build the libFuzzer harnesses (needs clang; implies KARVO_SANITIZE)" OFF)
option(KARVO_TSAN "Build with ThreadSanitizer" OFF)

if(KARVO_FUZZ)
  set(KARVO_SANITIZE ON)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "KARVO_FUZZ needs clang: -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++")
  endif()
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()

if(KARVO_SANITIZE)
  set(karvo_sanitizers -fsanitize=address,undefined,float-cast-overflow -fno-sanitize-recover=undefined,float-cast-overflow)
  add_compile_options(${karvo_sanitizers} -fno-omit-frame-pointer)
  add_link_options(${karvo_sanitizers})
endif()

if(KARVO_TSAN)
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
endif()
