# SPDX-FileCopyrightText: 2026 Velmora developers
#
# SPDX-License-Identifier: MIT

# The fuzz preset: clang's libFuzzer over the display rules, under the sanitizers of the asan
# preset. Every library gets the coverage instrumentation libFuzzer steers by; only the fuzz
# target links libFuzzer's main.
option(VELMORA_FUZZ "Build the libFuzzer target for the display rules (clang only)" OFF)
if(VELMORA_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "The fuzz build needs clang (libFuzzer); CMAKE_CXX_COMPILER is "
                        "${CMAKE_CXX_COMPILER}")
  endif()
  if(NOT VELMORA_SANITIZE)
    message(FATAL_ERROR "The fuzz build runs under the sanitizers: set VELMORA_SANITIZE=ON")
  endif()
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()
