# Debian's hardening, carried by hand because CMake does not read CPPFLAGS: position-independent
# executables, full RELRO with immediate binding, the strong stack protector and FORTIFY. FORTIFY
# needs an optimising build, and the sanitizer preset turns the whole set off.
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
if(VELMORA_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()
