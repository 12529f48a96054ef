# Debian's hardening flags, as `dpkg-buildflags` gives them with hardening=+all, for every
# optimised build (the Debian package is built from one): a stack protector and stack-clash
# probes, checked forms of the C library's buffer functions, format strings checked, control-flow
# protection where the processor has it, a read-only relocation table bound at start (immediate
# binding) and a position-independent executable. CMake does not read CPPFLAGS, and a build
# without dpkg-buildpackage has none of them, so they are set here. The sanitizer build goes
# without: AddressSanitizer does its own checks of the same calls.
option(ARCSAGA_HARDEN "Build with Debian's hardening flags (not with ARCSAGA_SANITIZE)" ON)
if(NOT ARCSAGA_HARDEN OR ARCSAGA_SANITIZE)
  return()
endif()

include(CheckCXXCompilerFlag)
add_compile_options(-fstack-protector-strong -Wformat -Werror=format-security -Wdate-time)
foreach(flag -fstack-clash-protection -fcf-protection)
  string(MAKE_C_IDENTIFIER "ARCSAGA_HAS${flag}" known)
  check_cxx_compiler_flag(${flag} ${known})
  if(${known})
    add_compile_options(${flag})
  endif()
endforeach()
# The checked functions need the optimiser; a debug build would only warn that they are off.
add_compile_options($<$<CONFIG:Release,RelWithDebInfo,MinSizeRel>:-D_FORTIFY_SOURCE=2>)
add_link_options(LINKER:-z,relro LINKER:-z,now)

include(CheckPIESupported)
check_pie_supported(LANGUAGES CXX)
set(CMAKE_POSITION_INDEPENDENT_CODE ON)
