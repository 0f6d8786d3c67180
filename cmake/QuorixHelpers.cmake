# Small helpers so that adding a source file or a test needs no CMake edit.

# quorix_sdk_library(<name> [DEPS <targets...>])
# One library per sdk area (shared or static as QUORIX_LIB_TYPE says): sdk/<name>/include/<name>/*.h public, sdk/<name>/src/** private.
function(quorix_sdk_library name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE _src CONFIGURE_DEPENDS
    ${CMAKE_CURRENT_SOURCE_DIR}/src/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/src/*.h
    ${CMAKE_CURRENT_SOURCE_DIR}/include/*.h)
  # An sdk library that does not exist yet is simply not linked (the layer grows library by library).
  set(_deps)
  foreach(_d ${ARG_DEPS})
    if(NOT _d MATCHES "^sdk_" OR TARGET ${_d})
      list(APPEND _deps ${_d})
    endif()
  endforeach()
  add_library(sdk_${name} ${QUORIX_LIB_TYPE} ${_src})
  quorix_library_properties(sdk_${name})
  target_include_directories(sdk_${name}
    PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/include
    PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/src)
  target_link_libraries(sdk_${name} PUBLIC ${_deps})
  set_property(GLOBAL APPEND PROPERTY QUORIX_SDK_LIBS sdk_${name})
endfunction()

# quorix_library_properties(<target>): what every library of ours shares, shared or static.
function(quorix_library_properties target)
  # No per-library export define: the same object compiles the same way in every build kind
  # (ccache hits), and nothing of ours switches on it.
  set_target_properties(${target} PROPERTIES LINKER_LANGUAGE CXX DEFINE_SYMBOL "")
endfunction()

# quorix_bind_at_load(<target>): a shared library whose calls to its own functions are bound when
# it is linked and whose calls to other libraries are bound when it is loaded. A lazily bound call
# searches the tables of every loaded library on its first use, so the first import of a drawing in
# a fresh process would page in some megabytes of other libraries' symbol tables.
function(quorix_bind_at_load target)
  if(QUORIX_SHARED_LIBS)
    target_link_options(${target} PRIVATE -Wl,-Bsymbolic-functions -Wl,-z,now)
  endif()
endfunction()

# quorix_add_test(<name> SOURCES <files...> LIBS <targets...> [LABEL <label>])
# A Qt Test program run by CTest on the offscreen platform, labelled `unit` unless LABEL says
# otherwise (`gui` for the program's tests; see tests/CMakeLists.txt). The support objects give it a
# fresh temporary data, configuration and home folder and its own copy of the installed data
# before main() runs. Pictures the tests grab for people to look at go to build/tests/pictures.
function(quorix_add_test name)
  cmake_parse_arguments(ARG "" "TIMEOUT;LABEL" "SOURCES;LIBS" ${ARGN})
  # The ThreadSanitizer build makes only the programs of QUORIX_TSAN_TESTS.
  if(QUORIX_SANITIZE STREQUAL "thread" AND NOT name IN_LIST QUORIX_TSAN_TESTS)
    return()
  endif()
  # A test's Q_OBJECT classes live in its own source, so moc reads that file alone: run by
  # AUTOMOC it would follow every include and run again whenever any header of the tree changed.
  set(_mocs)
  set(_mocdir ${CMAKE_CURRENT_BINARY_DIR}/${name}_moc)
  foreach(_src ${ARG_SOURCES})
    get_filename_component(_b ${_src} NAME_WE)
    if(_b MATCHES "^tst_")
      add_custom_command(OUTPUT ${_mocdir}/${_b}.moc
        COMMAND Qt5::moc -o ${_mocdir}/${_b}.moc ${_src}
        DEPENDS ${_src} Qt5::moc
        COMMENT "moc ${_b}.cpp" VERBATIM)
      list(APPEND _mocs ${_mocdir}/${_b}.moc)
    endif()
  endforeach()
  add_executable(${name} ${ARG_SOURCES} ${_mocs} $<TARGET_OBJECTS:quorix_test_support>)
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} Qt5::Test Qt5::Widgets Qt5::DBus)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests/support ${_mocdir})
  set_target_properties(${name} PROPERTIES AUTOMOC OFF AUTOUIC OFF AUTORCC OFF)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  # The timeout only catches a hang: no verdict hangs on it. It leaves room for a machine many
  # times busier than the test needs (the longest programs take some 40 s alone), and for the
  # sanitizers' own slowing down.
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 600)
  endif()
  if(QUORIX_SANITIZE)
    math(EXPR ARG_TIMEOUT "${ARG_TIMEOUT} * 3")
  endif()
  if(NOT ARG_LABEL)
    set(ARG_LABEL unit)
  endif()
  # A program whose functions take long in real time (it starts the program many times) runs as
  # QUORIX_TEST_SHARDS_<name> shards side by side, <name>_0 ... (see TestRun.cpp).
  set(_shards 1)
  if(QUORIX_TEST_SHARDS_${name})
    set(_shards ${QUORIX_TEST_SHARDS_${name}})
  endif()
  math(EXPR _last "${_shards} - 1")
  foreach(_k RANGE ${_last})
    set(_test ${name})
    if(_shards GREATER 1)
      set(_test ${name}_${_k})
    endif()
    # Every warning is shown: past Qt Test's default of 2000 the rest would be hidden, undeclared ones too.
    add_test(NAME ${_test} COMMAND ${name} -maxwarnings 0)
    set_tests_properties(${_test} PROPERTIES
      TIMEOUT ${ARG_TIMEOUT}
      LABELS ${ARG_LABEL}
      ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QUORIX_TEST_SOURCE_DIR=${PROJECT_SOURCE_DIR}/tests;QUORIX_BIN_DIR=${QUORIX_OUTPUT_DIR};QUORIX_TEST_LAUNCHER=${CMAKE_BINARY_DIR}/tests/QuorixScripted;QUORIX_SIM_TIME_SCALE=0.01;QUORIX_TEST_PICTURES_DIR=${CMAKE_BINARY_DIR}/tests/pictures")
    if(_shards GREATER 1)
      set_property(TEST ${_test} APPEND PROPERTY ENVIRONMENT "QUORIX_TEST_SHARD=${_k}/${_shards}")
    endif()
    if(QUORIX_TEST_TMPDIR)
      set_property(TEST ${_test} APPEND PROPERTY ENVIRONMENT "TMPDIR=${QUORIX_TEST_TMPDIR}")
    endif()
    if(QUORIX_SANITIZE STREQUAL "thread")
      # A data race fails the test, with both stacks. Qt is not instrumented: what it synchronises
      # inside itself is suppressed (tests/sanitizer/tsan.supp).
      set_property(TEST ${_test} APPEND PROPERTY ENVIRONMENT
        "TSAN_OPTIONS=halt_on_error=1 second_deadlock_stack=1 suppressions=${PROJECT_SOURCE_DIR}/tests/sanitizer/tsan.supp")
    elseif(QUORIX_SANITIZE)
      # Undefined behaviour fails the test like a memory error does, with the stack that led to it.
      set_property(TEST ${_test} APPEND PROPERTY ENVIRONMENT
        "UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1" "ASAN_OPTIONS=detect_leaks=1"
        "LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/sanitizer/lsan.supp")
    endif()
  endforeach()
endfunction()

# quorix_add_tests_in(<dir> LIBS <targets...> [LABEL <label>]): every tst_*.cpp in <dir> is one test program.
function(quorix_add_tests_in dir)
  cmake_parse_arguments(ARG "" "LABEL" "LIBS" ${ARGN})
  file(GLOB _tests CONFIGURE_DEPENDS ${dir}/tst_*.cpp)
  foreach(_t ${_tests})
    get_filename_component(_n ${_t} NAME_WE)
    quorix_add_test(${_n} SOURCES ${_t} LIBS ${ARG_LIBS} LABEL ${ARG_LABEL})
  endforeach()
endfunction()
