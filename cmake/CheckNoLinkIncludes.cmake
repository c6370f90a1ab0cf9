# Fails when one of FILES includes a link/ header; touches STAMP otherwise.
foreach(f IN LISTS FILES)
  if(NOT EXISTS ${f})
    continue()
  endif()
  file(STRINGS ${f} hits REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]link/")
  if(hits)
    list(GET hits 0 first)
    message(FATAL_ERROR "${f} is a presenter or window but includes a link header: ${first}\n"
                        "Reach the device through a protocol function (mdb/, cctalk/, the BDV line, the IrDA exchange).")
  endif()
endforeach()
file(TOUCH ${STAMP})
