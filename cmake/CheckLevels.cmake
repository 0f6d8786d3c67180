# Refuses an include of a higher level's header among the program's sources.
#
#   cmake -DROOT=<app folder> "-DLEVELS=<lib>:<folders>|<lib>:<folders>|..." [-DSTAMP=<file>]
#         -P CheckLevels.cmake
#
# LEVELS lists the levels lowest first, each with the top folders of ROOT that build it ("." for
# the files directly in ROOT). An include is resolved as the compiler finds it for these sources:
# next to the including file, then from ROOT; one found in neither place (Qt, the sdk, generated
# ui_*.h) is not ours and is skipped. Every upward include is listed, then the check fails; on
# success STAMP is touched so that the build runs the check again only when a source changes.

if(NOT ROOT OR NOT LEVELS)
  message(FATAL_ERROR "CheckLevels.cmake: ROOT and LEVELS are required")
endif()
get_filename_component(ROOT "${ROOT}" ABSOLUTE)

string(REPLACE "|" ";" _levels "${LEVELS}")
set(_rank 0)
foreach(_level ${_levels})
  math(EXPR _rank "${_rank} + 1")
  string(REPLACE ":" ";" _parts "${_level}")
  list(GET _parts 0 _lib)
  list(GET _parts 1 _folders)
  string(REPLACE "," ";" _folders "${_folders}")
  set(_name_${_rank} ${_lib})
  foreach(_f ${_folders})
    set(_rank_of_${_f} ${_rank})
  endforeach()
endforeach()

# _rank_of(<path relative to ROOT> <out>): the level of the file's top folder, empty if none.
function(_rank_of rel out)
  if(rel MATCHES "^([^/]+)/")
    set(_f ${CMAKE_MATCH_1})
  else()
    set(_f ".")
  endif()
  if(DEFINED _rank_of_${_f})
    set(${out} ${_rank_of_${_f}} PARENT_SCOPE)
  else()
    set(${out} "" PARENT_SCOPE)
  endif()
endfunction()

file(GLOB_RECURSE _sources RELATIVE "${ROOT}" "${ROOT}/*.h" "${ROOT}/*.hpp" "${ROOT}/*.cpp")
list(SORT _sources)
set(_faults)
foreach(_rel ${_sources})
  _rank_of("${_rel}" _own)
  if(_own STREQUAL "")
    list(APPEND _faults "${_rel}: its folder has no level")
    continue()
  endif()
  get_filename_component(_dir "${ROOT}/${_rel}" DIRECTORY)
  file(STRINGS "${ROOT}/${_rel}" _lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
  foreach(_line IN LISTS _lines)
    if(NOT _line MATCHES "#[ \t]*include[ \t]*\"([^\"]+)\"")
      continue()
    endif()
    set(_inc "${CMAKE_MATCH_1}")
    set(_target "")
    foreach(_base "${_dir}" "${ROOT}")
      get_filename_component(_candidate "${_base}/${_inc}" ABSOLUTE)
      if(EXISTS "${_candidate}" AND NOT IS_DIRECTORY "${_candidate}")
        set(_target "${_candidate}")
        break()
      endif()
    endforeach()
    if(_target STREQUAL "")
      continue()
    endif()
    file(RELATIVE_PATH _target_rel "${ROOT}" "${_target}")
    if(_target_rel MATCHES "^\\.\\./")
      continue()
    endif()
    _rank_of("${_target_rel}" _their)
    if(_their STREQUAL "" OR _their GREATER _own)
      if(_their STREQUAL "")
        set(_what "a folder without a level")
      else()
        set(_what "${_name_${_their}}")
      endif()
      list(APPEND _faults "${_rel} (${_name_${_own}}) includes \"${_inc}\" of ${_what}")
    endif()
  endforeach()
endforeach()

if(_faults)
  list(LENGTH _faults _n)
  string(REPLACE ";" "\n  " _text "${_faults}")
  message(FATAL_ERROR "${_n} include(s) of a higher level in ${ROOT}:\n  ${_text}\n"
    "A level may include only its own headers and those of the levels below it. Reach the shell "
    "through core/context/AppContext.h, core/context/MesSignals.h, core/context/AppShell.h, canvas/scene/CurrentDocScene.h or "
    "canvas/items/ObjectListLink.h (or a signal the shell connects).")
endif()
message(STATUS "app levels: no include of a higher level in ${ROOT}")
if(STAMP)
  file(TOUCH "${STAMP}")
endif()
