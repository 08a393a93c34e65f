# cmake -DIN=page -DOUT=page -DPROJECT_VERSION=... -DCORVANE_RELEASE_DATE=... -P FillPage.cmake
# Fills in the @VARIABLES@ of a manual page written at build time.
configure_file(${IN} ${OUT} @ONLY)
