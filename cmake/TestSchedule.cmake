# SPDX-FileCopyrightText: 2026 Velmora developers
#
# SPDX-License-Identifier: MIT

# How CTest runs the suite two at a time (the test presets ask for two jobs) without one test's
# load reaching another's figures. Most tests start a desktop, time a real window or keep both
# cores busy, so they take turns: all hold one lock. A few long ones spend their time waiting, or
# on one core of two; they run beside the rest, and their cost puts them at the head of CTest's
# queue, so that the others take their turns in the second slot meanwhile. The tests that time the
# clock against the wall clock's second run with nothing beside them.

# velmora_take_turns([BESIDE TEST...] [ALONE TEST...]): ends each folder that adds tests, for the
# tests added there (CMake sets a test's properties only in its own folder). A name that is no test
# of the folder is an error, so that a renamed test cannot lose its place unnoticed.
function(velmora_take_turns)
  cmake_parse_arguments(PARSE_ARGV 0 ARG "" "" "BESIDE;ALONE")
  if(ARG_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "velmora_take_turns: unknown arguments ${ARG_UNPARSED_ARGUMENTS}")
  endif()
  get_property(tests DIRECTORY PROPERTY TESTS)
  foreach(name IN LISTS ARG_BESIDE ARG_ALONE)
    if(NOT name IN_LIST tests)
      message(FATAL_ERROR "velmora_take_turns: ${CMAKE_CURRENT_SOURCE_DIR} adds no test ${name}")
    endif()
  endforeach()
  foreach(name IN LISTS tests)
    if(name IN_LIST ARG_BESIDE)
      set_tests_properties(${name} PROPERTIES COST 100000)
    elseif(name IN_LIST ARG_ALONE)
      set_tests_properties(${name} PROPERTIES RUN_SERIAL ON)
    else()
      set_property(TEST ${name} APPEND PROPERTY RESOURCE_LOCK velmora_turns)
    endif()
  endforeach()
  set_property(GLOBAL APPEND PROPERTY VELMORA_TURNS_TAKEN ${CMAKE_CURRENT_SOURCE_DIR})
endfunction()

# velmora_check_turns(): once every test is added; fails for a folder with tests that never called
# velmora_take_turns, whose tests would otherwise run beside anything.
function(velmora_check_turns)
  get_property(taken GLOBAL PROPERTY VELMORA_TURNS_TAKEN)
  set(directories ${PROJECT_SOURCE_DIR})
  while(directories)
    list(POP_FRONT directories directory)
    get_property(tests DIRECTORY ${directory} PROPERTY TESTS)
    if(tests AND NOT directory IN_LIST taken)
      message(FATAL_ERROR "${directory} adds tests (${tests}) but never calls velmora_take_turns")
    endif()
    get_property(below DIRECTORY ${directory} PROPERTY SUBDIRECTORIES)
    list(APPEND directories ${below})
  endwhile()
endfunction()
