# Builds the product through the SDK switch, in a build tree of its own, as a build against a
# real Flutter SDK folder goes (no stand-in, test or benchmark of its own):
#   cmake -DSOURCE_DIR=... -DBUILD_DIR=... -DSDK_DIR=... -DTOOLCHAIN=... -DGENERATOR=...
#         -DBUILD_TYPE=... -DCORE=... -P build_through_sdk_switch.cmake
# The core library is no part of such a build: like a user's install, the bundle gets it
# dropped in (CORE, the stand-in's).
execute_process(
  COMMAND ${CMAKE_COMMAND} -S ${SOURCE_DIR} -B ${BUILD_DIR} -G ${GENERATOR}
          -DCMAKE_TOOLCHAIN_FILE=${TOOLCHAIN} -DCMAKE_BUILD_TYPE=${BUILD_TYPE}
          -DQUILLMOR_FLUTTER_SDK_DIR=${SDK_DIR}
  COMMAND_ERROR_IS_FATAL ANY)
execute_process(COMMAND ${CMAKE_COMMAND} --build ${BUILD_DIR} COMMAND_ERROR_IS_FATAL ANY)
file(COPY_FILE ${CORE} ${BUILD_DIR}/bundle/libquillmor.dll ONLY_IF_DIFFERENT)
