# vexa_add_test(NAME <name> SOURCES <files...> LIBS <targets...> LABELS unit|live [<labels...>] [TIMEOUT <s>])
# One Qt Test executable linked against the project's libraries; widget tests run offscreen. It runs
# through run-qt-test: it passes only with exit code 0 and a totals line without failures, and past its
# time limit it prints every thread's stack before it and all it started are killed. Every test says
# what it is: "unit" runs in milliseconds and starts nothing, "live" starts the simulator or a program
# or drives the link's worker over a line; `ctest -L unit` is the quick loop.
set(VEXA_RUN_QT_TEST ${CMAKE_CURRENT_LIST_DIR}/run-qt-test)

# Sanitizer builds run several times slower: their limits grow by this factor.
if(VEXA_SANITIZE MATCHES "thread")
  set(VEXA_TIME_SCALE 5)
elseif(VEXA_SANITIZE)
  set(VEXA_TIME_SCALE 3)
else()
  set(VEXA_TIME_SCALE 1)
endif()

function(vexa_add_test)
  cmake_parse_arguments(T "" "NAME;TIMEOUT" "SOURCES;LIBS;LABELS" ${ARGN})
  if(NOT "unit" IN_LIST T_LABELS AND NOT "live" IN_LIST T_LABELS)
    message(FATAL_ERROR "${T_NAME}: label the test unit or live")
  endif()
  add_executable(${T_NAME} ${T_SOURCES})
  target_link_libraries(${T_NAME} PRIVATE Qt6::Test ${T_LIBS})
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 120)
  endif()
  math(EXPR limit "${T_TIMEOUT} * ${VEXA_TIME_SCALE}")
  add_test(NAME ${T_NAME} COMMAND ${VEXA_RUN_QT_TEST} ${limit} $<TARGET_FILE:${T_NAME}>)
  # CTest's own limit only backs up the runner's, which leaves room for the backtraces. A longer limit
  # is a longer test: CTest starts it first, so that a parallel run does not end with it alone.
  math(EXPR ctest_limit "${limit} + 60")
  set_tests_properties(${T_NAME} PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
    TIMEOUT ${ctest_limit}
    COST ${T_TIMEOUT}
    LABELS "${T_LABELS}")
endfunction()
