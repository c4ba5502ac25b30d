# A build against a Flutter SDK folder never turns into a stand-in build: the flutter-sdk preset
# without a folder stops with one sentence, a routine reconfigure keeps the folder it was given,
# and a reconfigure that empties the folder stops too, whether the build folder was the preset's
# or configured by hand:
#   cmake -DSOURCE_DIR=... -DBUILD_DIR=... -DSDK_DIR=<an assembled SDK folder> -DTOOLCHAIN=...
#         -P flutter_sdk_folder.cmake
file(REMOVE_RECURSE "${BUILD_DIR}")
set(sentence "builds against a Flutter app's SDK folder only: give it with "
  "-DQUILLMOR_FLUTTER_SDK_DIR=/path/to/app/windows/flutter/ephemeral (the stand-in build is the "
  "mingw preset's, in build/mingw).")
string(JOIN "" sentence ${sentence})

# Configures BUILD_DIR/<folder> with the further arguments, through the flutter-sdk preset or
# (how "by-hand") with the toolchain file alone; expect is "fails" or "succeeds".
function(configure how folder expect)
  if(how STREQUAL "preset")
    set(configuration --preset flutter-sdk)
  else()
    set(configuration -G Ninja "-DCMAKE_TOOLCHAIN_FILE=${TOOLCHAIN}")
  endif()
  execute_process(COMMAND "${CMAKE_COMMAND}" -S "${SOURCE_DIR}" -B "${BUILD_DIR}/${folder}" ${configuration} ${ARGN}
    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
  set(what "configuring ${folder} with '${ARGN}'")
  # CMake wraps the message at a width.
  string(REGEX REPLACE "[ \t\r\n]+" " " said "${output}")
  string(FIND "${said}" "${BUILD_DIR}/${folder} ${sentence}" at)
  if(expect STREQUAL "fails" AND (result EQUAL 0 OR at EQUAL -1))
    message(FATAL_ERROR "${what} did not stop with the sentence:\n${output}")
  elseif(expect STREQUAL "succeeds" AND NOT result EQUAL 0)
    message(FATAL_ERROR "${what} failed:\n${output}")
  endif()
endfunction()

function(expect_sdk_folder folder)
  file(STRINGS "${BUILD_DIR}/${folder}/CMakeCache.txt" entry REGEX "^QUILLMOR_FLUTTER_SDK_DIR:")
  if(NOT entry MATCHES "=${SDK_DIR}$")
    message(FATAL_ERROR "${folder} builds against ${entry}, not ${SDK_DIR}")
  endif()
  if(EXISTS "${BUILD_DIR}/${folder}/standins")
    message(FATAL_ERROR "${folder} configured the stand-ins")
  endif()
endfunction()

configure(preset without-folder fails)
configure(preset without-folder fails -DQUILLMOR_FLUTTER_SDK_DIR=)

foreach(how IN ITEMS preset by-hand)
  configure(${how} ${how} succeeds "-DQUILLMOR_FLUTTER_SDK_DIR=${SDK_DIR}")
  expect_sdk_folder(${how})
  configure(${how} ${how} succeeds)
  expect_sdk_folder(${how})
  configure(${how} ${how} fails -DQUILLMOR_FLUTTER_SDK_DIR=)
endforeach()
