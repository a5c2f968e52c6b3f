# corvella_build_options: what every target of ours is compiled and linked with (warnings, the
# sanitizers of CORVELLA_SANITIZE, and Debian's hardening for the builds that are shipped).
# The top-level CMakeLists.txt links it into every target, see corvella_link_build_options().
include(CheckPIESupported)
check_pie_supported()

add_library(corvella_build_options INTERFACE)
target_compile_options(corvella_build_options INTERFACE -Wall -Wextra -Wpedantic)
# Executables PIE, libraries PIC: the modules take in the static libraries too.
set_property(TARGET corvella_build_options PROPERTY INTERFACE_POSITION_INDEPENDENT_CODE ON)

if(CORVELLA_SANITIZE)
  target_compile_options(corvella_build_options INTERFACE
    -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  target_link_options(corvella_build_options INTERFACE -fsanitize=address,undefined)
endif()
# Every target is instrumented for the fuzzer's coverage; only the harnesses link its main().
if(CORVELLA_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "CORVELLA_FUZZ needs clang++ (-DCMAKE_CXX_COMPILER=clang++), not ${CMAKE_CXX_COMPILER_ID}")
  endif()
  target_compile_options(corvella_build_options INTERFACE
    -fsanitize=address,undefined,fuzzer-no-link -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  target_link_options(corvella_build_options INTERFACE -fsanitize=address,undefined)
endif()

# The flags dpkg-buildflags gives a Debian package. CXXFLAGS and LDFLAGS from the environment
# (CMAKE_CXX_FLAGS and the linker flags) stand before ours on the command line, where a later
# flag would win: so a choice they make themselves is left to them.
set(shipped $<CONFIG:Release,RelWithDebInfo>)
set(linker_flags "${CMAKE_EXE_LINKER_FLAGS} ${CMAKE_SHARED_LINKER_FLAGS} ${CMAKE_MODULE_LINKER_FLAGS}")
if(NOT CMAKE_CXX_FLAGS MATCHES "stack-protector")
  target_compile_options(corvella_build_options INTERFACE $<${shipped}:-fstack-protector-strong>)
endif()
if(NOT CMAKE_CXX_FLAGS MATCHES "_FORTIFY_SOURCE")
  target_compile_definitions(corvella_build_options INTERFACE $<${shipped}:_FORTIFY_SOURCE=2>)
endif()
if(NOT CMAKE_CXX_FLAGS MATCHES "format-security")
  target_compile_options(corvella_build_options INTERFACE "$<${shipped}:-Wformat;-Werror=format-security>")
endif()
if(NOT linker_flags MATCHES "relro")
  target_link_options(corvella_build_options INTERFACE $<${shipped}:LINKER:-z,relro>)
endif()
if(NOT linker_flags MATCHES "-z,?(now|lazy)")
  target_link_options(corvella_build_options INTERFACE $<${shipped}:LINKER:-z,now>)
endif()

# Links corvella_build_options into every target defined in the given folder and below it.
function(corvella_link_build_options folder)
  get_property(targets DIRECTORY ${folder} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(type MATCHES "^(EXECUTABLE|STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY)$")
      target_link_libraries(${target} PRIVATE corvella_build_options)
    endif()
  endforeach()
  get_property(subfolders DIRECTORY ${folder} PROPERTY SUBDIRECTORIES)
  foreach(subfolder IN LISTS subfolders)
    corvella_link_build_options(${subfolder})
  endforeach()
endfunction()
