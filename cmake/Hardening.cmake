# SPDX-FileCopyrightText: 2026 Velmora developers
#
# SPDX-License-Identifier: MIT

# Debian's hardening for builds outside packaging, which get no flags from dpkg-buildflags:
# position-independent executables, full RELRO with immediate binding, the strong stack protector
# and FORTIFY. FORTIFY needs an optimising build, and the sanitizer preset turns the whole set off;
# so does debian/rules, where dpkg-buildflags gives the release's own set.
option(VELMORA_HARDENING "Build with Debian's hardening flags" ON)

set(CMAKE_POSITION_INDEPENDENT_CODE ON)
include(CheckPIESupported)
check_pie_supported(LANGUAGES CXX)

if(VELMORA_HARDENING)
  add_compile_options(-fstack-protector-strong -U_FORTIFY_SOURCE -D_FORTIFY_SOURCE=2
                      -fstack-clash-protection -fcf-protection)
  add_link_options(-Wl,-z,relro -Wl,-z,now -Wl,--as-needed)
endif()

option(VELMORA_SANITIZE "Build with the address and undefined-behaviour sanitizers" OFF)
# GCC's "undefined" leaves out float-to-integer conversions out of range and float division by
# zero, both undefined in C++; they are asked for by name.
if(VELMORA_SANITIZE)
  set(sanitizers address,undefined,float-cast-overflow,float-divide-by-zero)
  add_compile_options(-fsanitize=${sanitizers} -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_link_options(-fsanitize=${sanitizers})
endif()
