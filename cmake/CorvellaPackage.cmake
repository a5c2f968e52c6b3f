# The Debian packages: cmake --build build --target package leaves corvella_<version>_<arch>.deb
# (the window, its module and data) and corvella-code_<version>_<arch>.deb (the command-line
# program alone, for machines without a desktop) in the build folder, one for each install
# component. They hold what the install rules install; tests and benchmarks have none.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME corvella)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL window code)
set(CPACK_DEBIAN_WINDOW_PACKAGE_NAME corvella)
set(CPACK_DEBIAN_CODE_PACKAGE_NAME corvella-code)
set(CPACK_PACKAGE_CONTACT "The Corvella developers <corvella@velnora.example>")
# Debian shows the description in 80 columns, so it keeps its own line breaks; the first line
# is each package's summary.
set(CPACK_DEBIAN_WINDOW_DESCRIPTION [[
AliWangWang contact code writer and online-status lookup
Corvella writes contact code for the AliWangWang instant-messaging service:
an HTML or UBB forum snippet that shows a user's live online badge on a blog,
a web site or in a forum post, and opens a chat when a visitor clicks it.

The desktop program also previews the code, copies it to the clipboard and
looks up whether a user is online right now. Its texts are Chinese.
The command-line program is in the package corvella-code.]])
set(CPACK_DEBIAN_CODE_DESCRIPTION [[
AliWangWang contact code and online status on the command line
corvella-code prints contact code for the AliWangWang instant-messaging
service: the HTML, UBB forum or Markdown snippet that shows a user's live
online badge and opens a chat when a visitor clicks it, for scripts and
batch use.

It also asks whether users are online, once or as a watch over a team's
seats, and needs no display: it suits a server. The desktop program is in
the package corvella.]])
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION net)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${CORVELLA_PUBLISHER_HOME_URL})
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# libcurl from 7.87 (QUICK_EXIT, which lets a query end without waiting for its name lookup).
# Both programs load it only when a query is first wanted, out of dpkg-shlibdeps' sight, and
# Debian 13 renamed the package for its 64-bit time_t: the relation names the package that
# holds the library this build links.
get_filename_component(curl_file "${CURL_LIBRARY_RELEASE}" REALPATH)
execute_process(COMMAND dpkg-query -S "${curl_file}"
  OUTPUT_VARIABLE curl_owner RESULT_VARIABLE curl_owner_unknown OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
if(curl_owner_unknown OR NOT curl_owner MATCHES "^([a-z0-9.+-]+)(:[a-z0-9-]+)?: ")
  message(FATAL_ERROR "the package: no Debian package holds ${curl_file}")
endif()
set(curl_relation "${CMAKE_MATCH_1} (>= 7.87.0)")
set(CPACK_DEBIAN_CODE_PACKAGE_DEPENDS "${curl_relation}")
# Without a Chinese font every caption is boxes; Qt's translations only turn the few texts Qt
# itself shows into Chinese. The fonts are ones both Debian 12 and 13 have.
set(CPACK_DEBIAN_WINDOW_PACKAGE_DEPENDS "fonts-noto-cjk | fonts-wqy-microhei | fonts-wqy-zenhei, ${curl_relation}")
# Links open through xdg-open; a Wayland session runs the program natively with Qt's Wayland
# plugin; typing Chinese with fcitx5 needs its Qt 6 frontend.
set(CPACK_DEBIAN_WINDOW_PACKAGE_RECOMMENDS "qt6-translations-l10n, xdg-utils, qt6-wayland, fcitx5-frontend-qt6")
# The window runs without the command line; it only names it in its help.
set(CPACK_DEBIAN_WINDOW_PACKAGE_SUGGESTS corvella-code)
# Up to 1.0 one package, corvella, held corvella-code, its man page and its completion too:
# the new package takes those files over from it (Debian policy 7.6.1).
set(CPACK_DEBIAN_CODE_PACKAGE_BREAKS "corvella (<< 1.1~)")
set(CPACK_DEBIAN_CODE_PACKAGE_REPLACES "corvella (<< 1.1~)")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

# The time the package's archives and files carry, which CPack and rcc read from
# SOURCE_DATE_EPOCH in the environment of the build and of the packaging (tools/dev exports
# it): the last commit's time, or the changelog's where there is no history. CPack takes
# this one when its environment has none, so that a package made by hand or by the tests
# is the same too.
if(DEFINED ENV{SOURCE_DATE_EPOCH})
  set(CPACK_CORVELLA_SOURCE_DATE_EPOCH $ENV{SOURCE_DATE_EPOCH})
else()
  execute_process(COMMAND git -C ${PROJECT_SOURCE_DIR} log -1 --format=%ct
    OUTPUT_VARIABLE CPACK_CORVELLA_SOURCE_DATE_EPOCH OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  if(NOT CPACK_CORVELLA_SOURCE_DATE_EPOCH MATCHES "^[0-9]+$")
    execute_process(COMMAND dpkg-parsechangelog -l ${PROJECT_SOURCE_DIR}/packaging/changelog -STimestamp
      OUTPUT_VARIABLE CPACK_CORVELLA_SOURCE_DATE_EPOCH OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
  endif()
endif()
set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_SOURCE_DIR}/cmake/CorvellaPackageTime.cmake)
include(CPack)
