cmake_minimum_required(VERSION 3.20)
# The layer rules of docs/architecture.md ("Dependencies") over the include lines: fails when a
# source of a module includes a header of a module it must not use. Run with -DSRC=<source folder>.
#
# A module is a folder under the source folder. A rule is "FROM -> TO [TO ...]": no file under
# FROM outside its tests (<...>/tests/) includes a header under TO. A file that lies under TO
# itself (hostdb/server under hostdb) is not bound by a rule against TO. Tests of a module may use
# tests/support, platform/ui/testing and the modules their screens are reached through.
set(business "src/exchange_contracts src/payables src/payment_modalities")
set(above_platform "src/hostdb src/foundation ${business} src/host src/host_app")
set(rules
  "src/platform/text -> src/platform/db src/platform/ui src/platform/report src/platform/sheet ${above_platform}"
  "src/platform/db -> src/platform/ui src/platform/report src/platform/sheet ${above_platform}"
  "src/platform/ui -> src/platform/report src/platform/sheet ${above_platform}"
  "src/platform/report -> src/platform/db src/platform/ui src/platform/sheet ${above_platform}"
  "src/platform/sheet -> src/platform/db src/platform/ui src/platform/report ${above_platform}"
  "src/hostdb -> src/platform/ui src/platform/report src/platform/sheet src/hostdb/server src/foundation ${business} src/host src/host_app"
  "src/foundation -> ${business} src/host src/host_app"
  # The screens never include the host database.
  "src/exchange_contracts -> src/hostdb src/payment_modalities src/host src/host_app"
  "src/payables -> src/hostdb src/exchange_contracts src/host src/host_app"
  "src/payment_modalities -> src/hostdb src/payables src/exchange_contracts src/host src/host_app"
  # Inside payment_modalities the parts point one way, modalidade -> banco -> codbar -> regras, and
  # the rules use no widget and no database.
  "src/payment_modalities/regras -> src/platform/db src/platform/ui src/platform/report src/platform/sheet src/payment_modalities/codbar src/payment_modalities/banco src/payment_modalities/modalidade"
  "src/payment_modalities/codbar -> src/payment_modalities/banco src/payment_modalities/modalidade"
  "src/payment_modalities/banco -> src/payment_modalities/modalidade"
  # korva-host loads the library at run time and never links it.
  "src/host_app -> src/platform/ui src/platform/report src/platform/sheet src/foundation ${business} src/host"
)

file(GLOB_RECURSE sources RELATIVE ${SRC} ${SRC}/src/*.h ${SRC}/src/*.cpp ${SRC}/tests/*.h ${SRC}/tests/*.cpp
     ${SRC}/bench/*.h ${SRC}/bench/*.cpp)
set(headers ${sources})
list(FILTER headers INCLUDE REGEX "\\.h$")

# Where an include line's header is: beside the including file, under src/ or tests/support/, or
# else every header whose path ends in the name (all of them count).
function(resolve file name out)
  get_filename_component(dir ${file} DIRECTORY)
  foreach(base ${dir} src tests/support)
    if(EXISTS ${SRC}/${base}/${name} AND NOT IS_DIRECTORY ${SRC}/${base}/${name})
      cmake_path(NORMAL_PATH base)
      set(p ${base}/${name})
      cmake_path(NORMAL_PATH p)
      set(${out} ${p} PARENT_SCOPE)
      return()
    endif()
  endforeach()
  set(found)
  foreach(h IN LISTS headers)
    if(h MATCHES "(^|/)${name_re}$")
      list(APPEND found ${h})
    endif()
  endforeach()
  set(${out} ${found} PARENT_SCOPE)
endfunction()

function(under path module out)
  string(FIND "${path}" "${module}/" at)
  if(at EQUAL 0)
    set(${out} TRUE PARENT_SCOPE)
  else()
    set(${out} FALSE PARENT_SCOPE)
  endif()
endfunction()

set(checked 0)
set(failures 0)
foreach(rule IN LISTS rules)
  string(REGEX MATCH "^([^ ]+) -> (.*)$" m "${rule}")
  set(from ${CMAKE_MATCH_1})
  string(REPLACE " " ";" targets "${CMAKE_MATCH_2}")
  foreach(file IN LISTS sources)
    under(${file} ${from} inside)
    if(NOT inside OR file MATCHES "/tests/")
      continue()
    endif()
    file(STRINGS ${SRC}/${file} lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"[^\"]+\"" ENCODING UTF-8)
    foreach(line IN LISTS lines)
      string(REGEX MATCH "\"([^\"]+)\"" m "${line}")
      set(name ${CMAKE_MATCH_1})
      string(REGEX REPLACE "([][+.*()^$?|\\\\])" "\\\\\\1" name_re "${name}")
      resolve(${file} ${name} found)
      math(EXPR checked "${checked} + 1")
      foreach(target IN LISTS targets)
        under(${file} ${target} own)
        if(own)
          continue()
        endif()
        foreach(h IN LISTS found)
          under(${h} ${target} hit)
          if(hit)
            message(SEND_ERROR "${file} includes ${h}: ${from} must not include a header of ${target}")
            math(EXPR failures "${failures} + 1")
          endif()
        endforeach()
      endforeach()
    endforeach()
  endforeach()
endforeach()
if(checked LESS 1000)
  message(FATAL_ERROR "checked only ${checked} include lines under ${SRC}: the scan is broken")
endif()
message(STATUS "${checked} include lines checked, ${failures} against the layer rules")
