# A folder of stand-ins for every X header there is: each stops the
# compilation with a message that names it. A target that puts the folder
# first on its include path cannot include an X header, directly or through
# another header, so the X-free core stays free of X by construction.
# Sets LUMIGRAF_X_FREE_INCLUDE to the folder.
set(LUMIGRAF_X_FREE_INCLUDE ${PROJECT_BINARY_DIR}/x_free_include)
file(GLOB_RECURSE x_headers RELATIVE ${X11_INCLUDE_DIR} ${X11_INCLUDE_DIR}/X11/*.h)
foreach(h ${x_headers})
  set(stand_in ${LUMIGRAF_X_FREE_INCLUDE}/${h})
  if(NOT EXISTS ${stand_in})
    file(WRITE ${stand_in} "#error \"the X-free core includes the X header <${h}>\"\n")
  endif()
endforeach()
