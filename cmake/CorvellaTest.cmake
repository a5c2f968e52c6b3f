# corvella_add_qtest(NAME SOURCES src... LIBRARIES lib... [GUI])
# A GUI test needs a display; the test runner provides one (xvfb-run) when none is set.
function(corvella_add_qtest name)
  cmake_parse_arguments(ARG "GUI" "" "SOURCES;LIBRARIES" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE Qt6::Test ${ARG_LIBRARIES})
  add_test(NAME ${name} COMMAND ${name})
  if(ARG_GUI)
    set_tests_properties(${name} PROPERTIES LABELS gui)
  else()
    set_tests_properties(${name} PROPERTIES LABELS core)
  endif()
endfunction()

# Pages under test name the real presence service. A proxy on loopback that takes no
# connections keeps every such request on this machine; loopback itself bypasses proxies.
# Called at the end of each folder whose tests run the web engine, for all its tests.
function(corvella_keep_web_engine_on_loopback)
  get_property(folder_tests DIRECTORY PROPERTY TESTS)
  set_property(TEST ${folder_tests} APPEND PROPERTY ENVIRONMENT_MODIFICATION
    "QTWEBENGINE_CHROMIUM_FLAGS=set:--disable-background-networking --proxy-server=127.0.0.1:9")
endfunction()
