# Builds the product through the SDK switch, in a build tree of its own:
#   cmake -DSOURCE_DIR=... -DBUILD_DIR=... -DSDK_DIR=... -DTOOLCHAIN=... -DGENERATOR=...
#         -DBUILD_TYPE=... -P build_through_sdk_switch.cmake
# Only the bundle: the tests of that tree would drive the same stand-ins again.
execute_process(
  COMMAND ${CMAKE_COMMAND} -S ${SOURCE_DIR} -B ${BUILD_DIR} -G ${GENERATOR}
          -DCMAKE_TOOLCHAIN_FILE=${TOOLCHAIN} -DCMAKE_BUILD_TYPE=${BUILD_TYPE}
          -DQUILLMOR_FLUTTER_SDK_DIR=${SDK_DIR} -DBUILD_TESTING=OFF -DQUILLMOR_BUILD_BENCH=OFF
  COMMAND_ERROR_IS_FATAL ANY)
execute_process(COMMAND ${CMAKE_COMMAND} --build ${BUILD_DIR} --target bundle COMMAND_ERROR_IS_FATAL ANY)
