# The layers, bottom up. Each folder is one library; a library sees its own
# headers and those of the libraries it links, nothing else, so an include that
# points up the layers (or sideways into a library it does not link) fails to
# compile. tests/layers checks the direction of every include in the tree,
# headers and tests included.
# platform/web and app/web are the browser's back ends and page, built only by the
# WebAssembly build (cmake/web.cmake); listed so that no desktop library takes them in.
set(ALIBI_LAYER_DIRS engine game content platform platform/draw platform/desktop platform/web app app/web)

# alibi_expose(target PUBLIC|PRIVATE dir): make dir's headers visible to target
# as "dir/...". The folder is linked (not copied) into build/layers/<target>,
# leaving out the folders of other libraries nested inside it.
function(alibi_expose target scope dir)
  set(root ${CMAKE_BINARY_DIR}/layers/${target})
  set(source ${CMAKE_SOURCE_DIR}/${dir})
  set(nested)
  foreach(other IN LISTS ALIBI_LAYER_DIRS)
    string(FIND "${other}" "${dir}/" at)
    if(at EQUAL 0)
      file(RELATIVE_PATH rel ${source} ${CMAKE_SOURCE_DIR}/${other})
      string(REGEX REPLACE "/.*" "" first "${rel}")
      list(APPEND nested ${first})
    endif()
  endforeach()
  if(nested)
    # An earlier configure may have linked the whole folder (before it held a nested library):
    # the links below would then be made through it, over the sources themselves.
    if(IS_SYMLINK ${root}/${dir})
      file(REMOVE ${root}/${dir})
    endif()
    file(MAKE_DIRECTORY ${root}/${dir})
    file(GLOB entries RELATIVE ${source} LIST_DIRECTORIES true CONFIGURE_DEPENDS ${source}/*)
    foreach(entry IN LISTS entries)
      if(NOT entry IN_LIST nested)
        file(CREATE_LINK ${source}/${entry} ${root}/${dir}/${entry} SYMBOLIC)
      endif()
    endforeach()
  else()
    get_filename_component(parent ${root}/${dir} DIRECTORY)
    file(MAKE_DIRECTORY ${parent})
    # The other way round: a folder of links from an earlier configure gives way to one link.
    if(IS_DIRECTORY ${root}/${dir} AND NOT IS_SYMLINK ${root}/${dir})
      file(REMOVE_RECURSE ${root}/${dir})
    endif()
    file(CREATE_LINK ${source} ${root}/${dir} SYMBOLIC)
  endif()
  target_include_directories(${target} ${scope} ${root})
endfunction()

# alibi_library(name dir [PUBLIC libs...] [PRIVATE libs...] [EXCLUDE regex]):
# one static library of every .cpp below dir (adding a file never needs a
# build edit), minus the folders of nested libraries.
function(alibi_library name dir)
  cmake_parse_arguments(PARSE_ARGV 2 arg "" "EXCLUDE" "PUBLIC;PRIVATE")
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${dir}/*.cpp)
  foreach(other IN LISTS ALIBI_LAYER_DIRS)
    string(FIND "${other}" "${dir}/" at)
    if(at EQUAL 0)
      list(FILTER srcs EXCLUDE REGEX "^${CMAKE_SOURCE_DIR}/${other}/")
    endif()
  endforeach()
  if(arg_EXCLUDE)
    list(FILTER srcs EXCLUDE REGEX "${arg_EXCLUDE}")
  endif()
  add_library(${name} STATIC ${srcs})
  alibi_expose(${name} PUBLIC ${dir})
  target_link_libraries(${name} PUBLIC ${arg_PUBLIC} PRIVATE ${arg_PRIVATE})
  alibi_warnings(${name})
endfunction()
