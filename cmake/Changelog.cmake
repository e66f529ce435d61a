# CHANGELOG.md read into CMake variables, and the texts made from it: the
# Debian changelog of the package and the releases of its AppStream metadata.
#
# The file's form: any lines before the first version; each version a
# heading "## VERSION - YYYY-MM-DD", newest first; under it items "- text",
# whose further lines are indented by two spaces, and empty lines.

# tracelon_read_changelog(<file> <prefix>) sets in the caller:
#   <prefix>_VERSIONS        the versions in the file's order
#   <prefix>_<v>_DATE        the date of version <v>, YYYY-MM-DD
#   <prefix>_<v>_ITEMS       the number of its items
#   <prefix>_<v>_ITEM_<i>    item <i> (from 0), its lines joined by "\n"
# A line of another form stops the configuration with its line number.
function(tracelon_read_changelog file prefix)
  file(READ "${file}" text)
  # One list element a line; the items' own semicolons are kept aside.
  string(ASCII 1 semicolon)
  string(REPLACE ";" "${semicolon}" text "${text}")
  string(REPLACE "\n" ";" lines "${text}")

  set(versions "")
  set(version "")
  set(items 0)
  set(number 0)
  foreach(line IN LISTS lines)
    math(EXPR number "${number} + 1")
    string(REPLACE "${semicolon}" ";" line "${line}")
    set(where "${file}:${number}")
    if(line MATCHES "^## ([0-9]+(\\.[0-9]+)*) - ([0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9])$")
      if(NOT version STREQUAL "" AND items EQUAL 0)
        message(FATAL_ERROR "${where}: version ${version} has no items")
      endif()
      set(version "${CMAKE_MATCH_1}")
      if(version IN_LIST versions)
        message(FATAL_ERROR "${where}: version ${version} comes twice")
      endif()
      list(APPEND versions "${version}")
      set(${prefix}_${version}_DATE "${CMAKE_MATCH_3}" PARENT_SCOPE)
      set(items 0)
    elseif(line MATCHES "^##")
      message(FATAL_ERROR "${where}: a version's heading reads \"## VERSION - YYYY-MM-DD\"")
    elseif(version STREQUAL "" OR line STREQUAL "")
      # the title and the introduction; empty lines
    elseif(line MATCHES "^- (.+)$")
      set(item "${items}")
      math(EXPR items "${items} + 1")
      set(${prefix}_${version}_ITEMS "${items}" PARENT_SCOPE)
      set(text_${item} "${CMAKE_MATCH_1}")
      set(${prefix}_${version}_ITEM_${item} "${text_${item}}" PARENT_SCOPE)
    elseif(line MATCHES "^  ([^ ].*)$" AND items GREATER 0)
      string(APPEND text_${item} "\n${CMAKE_MATCH_1}")
      set(${prefix}_${version}_ITEM_${item} "${text_${item}}" PARENT_SCOPE)
    else()
      message(FATAL_ERROR "${where}: not an item \"- text\" nor its continuation: ${line}")
    endif()
  endforeach()
  if(versions STREQUAL "")
    message(FATAL_ERROR "${file}: no version heading \"## VERSION - YYYY-MM-DD\"")
  endif()
  if(items EQUAL 0)
    message(FATAL_ERROR "${file}: version ${version} has no items")
  endif()
  set(${prefix}_VERSIONS "${versions}" PARENT_SCOPE)
endfunction()

# tracelon_rfc2822_date(<YYYY-MM-DD> <out>): "Thu, 24 Dec 2026 00:00:00 +0000",
# the date form of a Debian changelog's trailer line.
function(tracelon_rfc2822_date date out)
  if(NOT date MATCHES "^([0-9]+)-([0-9]+)-([0-9]+)$")
    message(FATAL_ERROR "not a date YYYY-MM-DD: ${date}")
  endif()
  set(year "${CMAKE_MATCH_1}")
  set(month "${CMAKE_MATCH_2}")
  set(day "${CMAKE_MATCH_3}")
  # Without leading zeros, which math() would read as octal.
  string(REGEX REPLACE "^0" "" month "${month}")
  string(REGEX REPLACE "^0" "" day "${day}")
  if(month LESS 1 OR month GREATER 12 OR day LESS 1 OR day GREATER 31)
    message(FATAL_ERROR "not a date YYYY-MM-DD: ${date}")
  endif()
  # The day of the week by Sakamoto's method, 0 for Sunday.
  set(offsets 0 3 2 5 0 3 5 1 4 6 2 4)
  math(EXPR index "${month} - 1")
  list(GET offsets ${index} offset)
  set(y ${year})
  if(month LESS 3)
    math(EXPR y "${y} - 1")
  endif()
  math(EXPR weekday "(${y} + ${y} / 4 - ${y} / 100 + ${y} / 400 + ${offset} + ${day}) % 7")
  set(weekdays Sun Mon Tue Wed Thu Fri Sat)
  set(months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
  list(GET weekdays ${weekday} weekday_name)
  list(GET months ${index} month_name)
  if(day LESS 10)
    set(day "0${day}")
  endif()
  set(${out} "${weekday_name}, ${day} ${month_name} ${year} 00:00:00 +0000" PARENT_SCOPE)
endfunction()

# tracelon_debian_changelog(<prefix> <package> <maintainer> <out>): the
# changelog of a native Debian package, an entry for each version read by
# tracelon_read_changelog, its items as "  * " items.
function(tracelon_debian_changelog prefix package maintainer out)
  set(text "")
  foreach(version IN LISTS ${prefix}_VERSIONS)
    if(NOT text STREQUAL "")
      string(APPEND text "\n")
    endif()
    string(APPEND text "${package} (${version}) unstable; urgency=medium\n\n")
    math(EXPR last "${${prefix}_${version}_ITEMS} - 1")
    foreach(i RANGE ${last})
      string(REPLACE "\n" "\n    " item "${${prefix}_${version}_ITEM_${i}}")
      string(APPEND text "  * ${item}\n")
    endforeach()
    tracelon_rfc2822_date("${${prefix}_${version}_DATE}" date)
    string(APPEND text "\n -- ${maintainer}  ${date}\n")
  endforeach()
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

# tracelon_appstream_releases(<prefix> <indent> <out>): the <release>
# elements of the AppStream metadata, newest first, each item of a version
# an <li> of its description.
function(tracelon_appstream_releases prefix indent out)
  set(text "")
  foreach(version IN LISTS ${prefix}_VERSIONS)
    string(APPEND text "${indent}<release version=\"${version}\" "
                       "date=\"${${prefix}_${version}_DATE}\">\n"
                       "${indent}  <description>\n${indent}    <ul>\n")
    math(EXPR last "${${prefix}_${version}_ITEMS} - 1")
    foreach(i RANGE ${last})
      set(item "${${prefix}_${version}_ITEM_${i}}")
      string(REPLACE "&" "&amp;" item "${item}")
      string(REPLACE "<" "&lt;" item "${item}")
      string(REPLACE ">" "&gt;" item "${item}")
      string(REPLACE "\n" " " item "${item}")
      string(APPEND text "${indent}      <li>${item}</li>\n")
    endforeach()
    string(APPEND text "${indent}    </ul>\n${indent}  </description>\n${indent}</release>\n")
  endforeach()
  set(${out} "${text}" PARENT_SCOPE)
endfunction()
