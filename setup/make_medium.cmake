# Lays out the installation medium: the installed tree as one archive beside setup and its scripts.
# cmake -DBUILD_DIR=... -DMEDIUM=... -DSCRIPTS=... -DSETUP_PROGRAM=... -DLOGO=... -DVERSION=... -P make_medium.cmake
set(stage ${MEDIUM}-staging)
file(REMOVE_RECURSE ${MEDIUM} ${stage})
file(MAKE_DIRECTORY ${MEDIUM})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${stage} --strip
                OUTPUT_QUIET RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "cmake --install into ${stage} failed (${rc})")
endif()
file(GLOB entries RELATIVE ${stage} ${stage}/*)
execute_process(COMMAND ${CMAKE_COMMAND} -E tar czf ${MEDIUM}/zip0.tar.gz ${entries}
                WORKING_DIRECTORY ${stage} RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the archive of ${stage} could not be made (${rc})")
endif()
file(REMOVE_RECURSE ${stage})
file(COPY ${SCRIPTS}/setup.ini ${SCRIPTS}/uninstall.ini ${SETUP_PROGRAM} DESTINATION ${MEDIUM})
configure_file(${LOGO} ${MEDIUM}/logo.png COPYONLY)
file(WRITE ${MEDIUM}/version.txt "${VERSION}\n")
message(STATUS "Installation medium: ${MEDIUM}")
