# Presenters and windows reach the device only through the protocol functions, never the link.
# A build step scans their files for link/ includes: every file of the tool folders below and of
# every ui/ folder, except the protocol files there and the program's start.
set(TOLVAN_LINK_FREE_FOLDERS simulators hosts service cctalk kit)
# File names (without extension) that may include link/: the ccTalk session and transfer, the BDV
# and IrDA exchanges, and the demo Tester the program connects at its start.
set(TOLVAN_LINK_USERS cctalk_session cctalk_transfer bdv_exchange irda_exchange demo_tester)

function(tolvan_check_link_free)
  set(src ${PROJECT_SOURCE_DIR})
  set(roots "")
  foreach(folder IN LISTS TOLVAN_LINK_FREE_FOLDERS)
    if(IS_DIRECTORY ${src}/${folder})
      list(APPEND roots ${src}/${folder})
    endif()
  endforeach()
  file(GLOB top LIST_DIRECTORIES true ${src}/*)
  foreach(d IN LISTS top)
    get_filename_component(name ${d} NAME)
    if(IS_DIRECTORY ${d}/ui AND NOT name MATCHES "^(build|tests|\\..*)$")
      list(APPEND roots ${d}/ui)
    endif()
  endforeach()
  set(files "")
  foreach(root IN LISTS roots)
    file(GLOB_RECURSE found CONFIGURE_DEPENDS ${root}/*.h ${root}/*.cpp)
    list(APPEND files ${found})
  endforeach()
  list(REMOVE_DUPLICATES files)
  list(JOIN TOLVAN_LINK_USERS "|" users)
  list(FILTER files EXCLUDE REGEX "/(${users})\\.(h|cpp)$")
  set(stamp ${CMAKE_BINARY_DIR}/presenters.linkfree.stamp)
  add_custom_command(OUTPUT ${stamp}
    COMMAND ${CMAKE_COMMAND} -DSTAMP=${stamp} "-DFILES=${files}" -DFORBIDDEN=link -P ${src}/cmake/CheckNoIncludes.cmake
    DEPENDS ${files} ${src}/cmake/CheckNoIncludes.cmake
    COMMENT "Checking that presenters and windows include no link header" VERBATIM)
  add_custom_target(presenters_link_free ALL DEPENDS ${stamp})
endfunction()
