# Outside libraries from Debian's packages, as imported targets. Found once here so that every
# layer links the same thing.

# MuPDF ships static libraries only and its pkg-config file misses some of them.
pkg_check_modules(FREETYPE2 REQUIRED IMPORTED_TARGET GLOBAL freetype2)
pkg_check_modules(HARFBUZZ REQUIRED IMPORTED_TARGET GLOBAL harfbuzz)
find_path(MUPDF_INCLUDE_DIR mupdf/fitz.h REQUIRED)
find_library(MUPDF_LIB mupdf REQUIRED)
find_library(MUPDF_THIRD_LIB mupdf-third REQUIRED)
find_library(MUJS_LIB mujs REQUIRED)
find_library(GUMBO_LIB gumbo REQUIRED)
find_library(OPENJP2_LIB openjp2 REQUIRED)
find_library(JBIG2DEC_LIB jbig2dec REQUIRED)
find_library(JPEG_LIB jpeg REQUIRED)
add_library(quorix::mupdf INTERFACE IMPORTED GLOBAL)
target_include_directories(quorix::mupdf INTERFACE ${MUPDF_INCLUDE_DIR})
target_link_libraries(quorix::mupdf INTERFACE
  ${MUPDF_LIB} ${MUPDF_THIRD_LIB} ${MUJS_LIB} ${GUMBO_LIB} ${OPENJP2_LIB} ${JBIG2DEC_LIB} ${JPEG_LIB}
  PkgConfig::FREETYPE2 PkgConfig::HARFBUZZ ZLIB::ZLIB m)

# potrace and zint have no pkg-config file.
find_path(POTRACE_INCLUDE_DIR potracelib.h REQUIRED)
find_library(POTRACE_LIB potrace REQUIRED)
add_library(quorix::potrace INTERFACE IMPORTED GLOBAL)
target_include_directories(quorix::potrace INTERFACE ${POTRACE_INCLUDE_DIR})
target_link_libraries(quorix::potrace INTERFACE ${POTRACE_LIB})

find_path(ZINT_INCLUDE_DIR zint.h REQUIRED)
find_library(ZINT_LIB zint REQUIRED)
add_library(quorix::zint INTERFACE IMPORTED GLOBAL)
target_include_directories(quorix::zint INTERFACE ${ZINT_INCLUDE_DIR})
target_link_libraries(quorix::zint INTERFACE ${ZINT_LIB})

# The SVG import draws text with the faces fontconfig finds, read with FreeType.
pkg_check_modules(FONTCONFIG REQUIRED IMPORTED_TARGET GLOBAL fontconfig)
add_library(quorix::fonts INTERFACE IMPORTED GLOBAL)
target_link_libraries(quorix::fonts INTERFACE PkgConfig::FONTCONFIG PkgConfig::FREETYPE2)

pkg_check_modules(CLIPPER REQUIRED IMPORTED_TARGET GLOBAL polyclipping)
add_library(quorix::clipper ALIAS PkgConfig::CLIPPER)

# OpenCV from the packages of the modules used (libopencv-<module>-dev): the CMake and pkg-config
# files come only with the package of all modules, which brings some two hundred packages more.
# Each module is found by its header and its library.
find_path(OPENCV_INCLUDE_DIR opencv2/core.hpp PATH_SUFFIXES opencv4 REQUIRED)
foreach(_module core imgproc imgcodecs calib3d)
  if(NOT EXISTS ${OPENCV_INCLUDE_DIR}/opencv2/${_module}.hpp)
    message(FATAL_ERROR "opencv2/${_module}.hpp not found in ${OPENCV_INCLUDE_DIR}: install libopencv-${_module}-dev")
  endif()
  find_library(OPENCV_${_module}_LIB opencv_${_module} REQUIRED)
  add_library(quorix::opencv_${_module} UNKNOWN IMPORTED GLOBAL)
  set_target_properties(quorix::opencv_${_module} PROPERTIES
    IMPORTED_LOCATION ${OPENCV_${_module}_LIB} INTERFACE_INCLUDE_DIRECTORIES ${OPENCV_INCLUDE_DIR})
endforeach()
# The program's picture functions use the matrices and the image processing. The image codec
# module alone maps some forty libraries (GDAL, DICOM, PDF) into a process: only the tests link it,
# to compare against the real codecs.
add_library(quorix::opencv INTERFACE IMPORTED GLOBAL)
target_link_libraries(quorix::opencv INTERFACE quorix::opencv_core quorix::opencv_imgproc)
add_library(quorix::opencv_codecs ALIAS quorix::opencv_imgcodecs)

pkg_check_modules(CURL REQUIRED IMPORTED_TARGET GLOBAL libcurl)
add_library(quorix::curl ALIAS PkgConfig::CURL)

# ZXing only decodes generated codes in the tests.
find_package(ZXing QUIET)
if(TARGET ZXing::ZXing)
  add_library(quorix::zxing ALIAS ZXing::ZXing)
else()
  pkg_check_modules(ZXING REQUIRED IMPORTED_TARGET GLOBAL zxing)
  add_library(quorix::zxing ALIAS PkgConfig::ZXING)
endif()
