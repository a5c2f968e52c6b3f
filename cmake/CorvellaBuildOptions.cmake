# corvella_build_options: what every target of ours is compiled and linked with (warnings, the
# sanitizers of CORVELLA_SANITIZE, and Debian's hardening for the builds that are shipped).
# Every target links it through corvella_add_library() or corvella_add_executable() below.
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

# The hardening a Debian package is built with. Where dpkg-buildflags is present its flags for
# the release at hand are taken (Debian 13 adds stack-clash and control-flow protection), and
# ours stand in for what it lacks; the optimisation and debug flags stay the build type's, and
# its file-prefix-map, which names only the folder it runs in, gives way to ours below.
# CXXFLAGS and LDFLAGS from the environment (CMAKE_CXX_FLAGS and the linker flags) stand
# before these on the command line, where a later flag would win: so a protection they choose
# themselves, on or off, is left to them.
set(shipped $<CONFIG:Release,RelWithDebInfo>)
set(compile_hardening -fstack-protector-strong -D_FORTIFY_SOURCE=2 -Wformat -Werror=format-security)
set(link_hardening -Wl,-z,relro -Wl,-z,now)
find_program(CORVELLA_DPKG_BUILDFLAGS dpkg-buildflags)
mark_as_advanced(CORVELLA_DPKG_BUILDFLAGS)
if(CORVELLA_DPKG_BUILDFLAGS)
  foreach(kind CPPFLAGS CXXFLAGS LDFLAGS)
    execute_process(COMMAND ${CORVELLA_DPKG_BUILDFLAGS} --get ${kind}
      OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
    separate_arguments(flags UNIX_COMMAND "${flags}")
    list(FILTER flags EXCLUDE REGEX "^-(O|g|ffile-prefix-map=|fdebug-prefix-map=|fmacro-prefix-map=)")
    set(release_flags_${kind} ${flags})
  endforeach()
  list(PREPEND compile_hardening ${release_flags_CPPFLAGS} ${release_flags_CXXFLAGS})
  list(PREPEND link_hardening ${release_flags_LDFLAGS})
endif()

# What a flag chooses: a pattern that finds the same choice in other flags (one of
# -fstack-protector, -fstack-protector-strong and -fstack-protector-all, or a flag and its
# "no-" form, are the same choice), and a key that is the same for flags that replace each
# other on the command line.
function(corvella_hardening_choice flag pattern_result key_result)
  unset(key)
  if(flag MATCHES "stack-protector")
    set(pattern "stack-protector")
  elseif(flag MATCHES "_FORTIFY_SOURCE")
    set(pattern "_FORTIFY_SOURCE")
  elseif(flag MATCHES "^-Wformat$|format-security")
    # -Wformat goes with -Werror=format-security, and each stands on its own.
    set(pattern "format-security")
    set(key "${flag}")
  elseif(flag MATCHES "-z,(now|lazy)$")
    set(pattern "-z,?(now|lazy)")
  elseif(flag MATCHES "relro")
    set(pattern "relro")
  else()
    string(REGEX REPLACE "^-[fmW](no-)?|=.*$" "" name "${flag}")
    set(pattern "-[fmW](no-)?${name}(=|$| )")
  endif()
  if(NOT DEFINED key)
    set(key "${pattern}")
  endif()
  set(${pattern_result} "${pattern}" PARENT_SCOPE)
  set(${key_result} "${key}" PARENT_SCOPE)
endfunction()

# Each choice once, the first flag that makes it, unless the environment's flags made it.
function(corvella_add_hardening flags environment_flags usage)
  set(chosen)
  set(taken)
  foreach(flag IN LISTS flags)
    corvella_hardening_choice("${flag}" pattern key)
    if(NOT " ${environment_flags} " MATCHES "${pattern}" AND NOT key IN_LIST chosen)
      list(APPEND chosen "${key}")
      list(APPEND taken "${flag}")
    endif()
  endforeach()
  if(usage STREQUAL COMPILE)
    target_compile_options(corvella_build_options INTERFACE "$<${shipped}:${taken}>")
  else()
    target_link_options(corvella_build_options INTERFACE "$<${shipped}:${taken}>")
  endif()
endfunction()
corvella_add_hardening("${compile_hardening}" "${CMAKE_CXX_FLAGS}" COMPILE)
corvella_add_hardening("${link_hardening}"
  "${CMAKE_EXE_LINKER_FLAGS} ${CMAKE_SHARED_LINKER_FLAGS} ${CMAKE_MODULE_LINKER_FLAGS}" LINK)

# A shipped build holds neither the source folder nor the build folder, so that the same
# sources give the same bytes wherever they are built (the build folder last, as it may lie
# inside the source folder and the last match wins).
target_compile_options(corvella_build_options INTERFACE
  "$<${shipped}:-ffile-prefix-map=${PROJECT_SOURCE_DIR}=.;-ffile-prefix-map=${PROJECT_BINARY_DIR}=build>")

# Every target of ours is made by one of these, so that each is built with corvella_build_options
# and names headers by their folder from the source root ("presence/qt/StatusBrowser.h"), which a
# library offers to what links it. An interface library compiles nothing of its own and offers
# the source root alone.
#   corvella_add_library(NAME STATIC|MODULE|INTERFACE source...)
#   corvella_add_executable(NAME [WIN32] [EXCLUDE_FROM_ALL] source...)
function(corvella_add_library name kind)
  add_library(${name} ${kind} ${ARGN})
  if(kind STREQUAL "INTERFACE")
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR})
  elseif(kind STREQUAL "MODULE")
    target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} PRIVATE corvella_build_options)
  else()
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} PRIVATE corvella_build_options)
  endif()
endfunction()

function(corvella_add_executable name)
  add_executable(${name} ${ARGN})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE corvella_build_options)
endfunction()
