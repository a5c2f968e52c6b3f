# The Debian package: cmake --build build --target package leaves corvella_<version>_<arch>.deb
# in the build folder. It holds what the install rules install; tests and benchmarks have none.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME corvella)
set(CPACK_PACKAGE_CONTACT "The Corvella developers <corvella@velnora.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "AliWangWang contact code writer and online-status lookup")
# Debian shows the description in 80 columns, so it keeps its own line breaks.
set(CPACK_PACKAGE_DESCRIPTION [[
Corvella writes contact code for the AliWangWang instant-messaging service:
an HTML or UBB forum snippet that shows a user's live online badge on a blog,
a web site or in a forum post, and opens a chat when a visitor clicks it.

The desktop program also previews the code, copies it to the clipboard and
looks up whether a user is online right now. Its texts are Chinese.
corvella-code prints the same snippets for scripts.]])
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION net)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${CORVELLA_PUBLISHER_HOME_URL})
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Without a Chinese font every caption is boxes; Qt's translations only turn the few texts Qt
# itself shows into Chinese. The fonts are ones both Debian 12 and 13 have.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-noto-cjk | fonts-wqy-microhei | fonts-wqy-zenhei")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS qt6-translations-l10n)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
