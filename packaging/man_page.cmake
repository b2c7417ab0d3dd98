# A translated manual page with the version filled in, as configure_file
# does for the English ones, at build time (po4a makes the page then).
#   cmake -DIN=page.1.in -DOUT=page.1 -DPROJECT_VERSION=x.y.z -P man_page.cmake
configure_file(${IN} ${OUT} @ONLY)
