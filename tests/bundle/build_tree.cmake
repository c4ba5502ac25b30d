# Configures and builds the product in a build tree of its own, for the CTest cases that are
# builds:
#   cmake -DSOURCE_DIR=... -DBUILD_DIR=... -DTOOLCHAIN=... -DGENERATOR=... -DBUILD_TYPE=...
#         [-DOPTIONS=-Dname=value;...] [-DTARGET=...] [-DCORE=...]
#         [-DOBJDUMP=... -DEXECUTABLE=... -DLOAD_TIME_IMPORTS=a.dll;b.dll...] -P build_tree.cmake
# CORE: a core library to drop into the bundle afterwards, as a user's install gets it when the
# build has none of its own (a build against a real Flutter SDK folder has no stand-ins).
# LOAD_TIME_IMPORTS: the DLLs, in any letter case, that the built EXECUTABLE (relative to the
# build folder) must be bound to at load time, and no others.
execute_process(
  COMMAND ${CMAKE_COMMAND} -S ${SOURCE_DIR} -B ${BUILD_DIR} -G ${GENERATOR}
          -DCMAKE_TOOLCHAIN_FILE=${TOOLCHAIN} -DCMAKE_BUILD_TYPE=${BUILD_TYPE} ${OPTIONS}
  COMMAND_ERROR_IS_FATAL ANY)
if(TARGET)
  set(target_arguments --target ${TARGET})
endif()
execute_process(COMMAND ${CMAKE_COMMAND} --build ${BUILD_DIR} ${target_arguments} COMMAND_ERROR_IS_FATAL ANY)
if(CORE)
  file(COPY_FILE ${CORE} ${BUILD_DIR}/bundle/libquillmor.dll ONLY_IF_DIFFERENT)
endif()
if(LOAD_TIME_IMPORTS)
  execute_process(COMMAND ${OBJDUMP} -p ${BUILD_DIR}/${EXECUTABLE} OUTPUT_VARIABLE headers COMMAND_ERROR_IS_FATAL ANY)
  string(REGEX MATCHALL "DLL Name: [^\r\n]+" names "${headers}")
  list(TRANSFORM names REPLACE "DLL Name: " "")
  list(TRANSFORM names TOLOWER)
  list(SORT names)
  string(TOLOWER "${LOAD_TIME_IMPORTS}" expected)
  list(SORT expected)
  if(NOT names STREQUAL expected)
    message(FATAL_ERROR "${EXECUTABLE} is bound at load time to ${names}, not to ${expected} alone")
  endif()
endif()
