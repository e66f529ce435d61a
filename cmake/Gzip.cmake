# cmake -DGZIP=<gzip> -DIN=<file> -DOUT=<file.gz> -P Gzip.cmake
#
# Compresses IN as Debian wants its manual pages and documentation, at the
# highest level and without the name and time stamp of the file (gzip -9n).
# OUT is replaced only by a whole result.
execute_process(COMMAND "${GZIP}" -9nc
  INPUT_FILE "${IN}" OUTPUT_FILE "${OUT}.part" RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  file(REMOVE "${OUT}.part")
  message(FATAL_ERROR "gzip could not compress ${IN} into ${OUT}: ${status}")
endif()
file(RENAME "${OUT}.part" "${OUT}")
