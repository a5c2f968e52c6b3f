# corvella_add_qtest(NAME SOURCES src... LIBRARIES lib... [GUI] [WEB_ENGINE])
# A GUI test needs a display; the test runner provides one (xvfb-run) when none is set. A
# WEB_ENGINE test runs the web engine, kept on loopback.
function(corvella_add_qtest name)
  cmake_parse_arguments(ARG "GUI;WEB_ENGINE" "" "SOURCES;LIBRARIES" ${ARGN})
  corvella_add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE Qt6::Test ${ARG_LIBRARIES})
  add_test(NAME ${name} COMMAND ${name})
  if(ARG_GUI)
    set_tests_properties(${name} PROPERTIES LABELS gui)
  else()
    set_tests_properties(${name} PROPERTIES LABELS core)
  endif()
  if(ARG_WEB_ENGINE)
    corvella_keep_web_engine_on_loopback(${name})
  endif()
endfunction()

# Pages under test name the real presence service. A proxy on loopback that takes no
# connections keeps every such request on this machine; loopback itself bypasses proxies.
# For each test that runs the web engine, where the test is added.
function(corvella_keep_web_engine_on_loopback)
  set_property(TEST ${ARGN} APPEND PROPERTY ENVIRONMENT_MODIFICATION
    "QTWEBENGINE_CHROMIUM_FLAGS=set:--disable-background-networking --proxy-server=127.0.0.1:9")
endfunction()
