# The browser build (scripts/web): the same engine, game and content code compiled to
# WebAssembly with Emscripten, on platform/web's back ends (WebGL 2, Web Audio, the Web
# Speech API, the page's storage). Configured with emcmake; output in ALIBI_WEB_OUT.

set(ALIBI_WEB_OUT "${CMAKE_BINARY_DIR}/site" CACHE PATH "Where index.html, alibi.js and alibi.wasm go")
set(src ${CMAKE_CURRENT_SOURCE_DIR})

# nlohmann's and stb's headers come from Debian's packages; only they are taken from
# /usr/include, through a folder of links, so no host C library header is seen.
set(host_headers ${CMAKE_BINARY_DIR}/host-headers)
file(MAKE_DIRECTORY ${host_headers})
file(CREATE_LINK /usr/include/nlohmann ${host_headers}/nlohmann SYMBOLIC)
foreach(h stb_truetype.h stb_image.h stb_image_write.h)
  file(CREATE_LINK /usr/include/stb/${h} ${host_headers}/${h} SYMBOLIC)
endforeach()

function(alibi_web_library name)
  set(srcs)
  foreach(dir ${ARGN})
    file(GLOB_RECURSE found CONFIGURE_DEPENDS ${src}/${dir}/*.cpp)
    list(APPEND srcs ${found})
  endforeach()
  add_library(${name} STATIC ${srcs})
  target_include_directories(${name} PUBLIC ${src})
  target_include_directories(${name} SYSTEM PUBLIC ${host_headers})
  alibi_warnings(${name})
endfunction()

alibi_web_library(alibi_engine engine)
alibi_web_library(alibi_game game)
target_link_libraries(alibi_game PUBLIC alibi_engine)
alibi_web_library(alibi_content content)
target_link_libraries(alibi_content PUBLIC alibi_game)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${src}/content/levels.json)
file(READ ${src}/content/levels.json ALIBI_LEVELS_JSON HEX)
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," ALIBI_LEVELS_JSON "${ALIBI_LEVELS_JSON}")
configure_file(${src}/content/catalogue_text.cpp.in ${CMAKE_BINARY_DIR}/generated/catalogue_text.cpp @ONLY)
target_sources(alibi_content PRIVATE ${CMAKE_BINARY_DIR}/generated/catalogue_text.cpp)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${src}/content/mysteries.json)
file(READ ${src}/content/mysteries.json ALIBI_MYSTERIES_JSON HEX)
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," ALIBI_MYSTERIES_JSON "${ALIBI_MYSTERIES_JSON}")
configure_file(${src}/content/mysteries_text.cpp.in ${CMAKE_BINARY_DIR}/generated/mysteries_text.cpp @ONLY)
target_sources(alibi_content PRIVATE ${CMAKE_BINARY_DIR}/generated/mysteries_text.cpp)

# The back ends: platform/web, the drawing code every back end shares (platform/draw), the
# GL renderer the desktop uses too, the browser-neutral store format, the analytics file
# (kept in the page's memory), and the automation protocol and screen notices of app/.
alibi_web_library(alibi_web platform/web platform/draw)
target_sources(alibi_web PRIVATE
  ${src}/platform/desktop/render/gl_renderer.cpp
  ${src}/platform/prefs/browser_prefs.cpp
  ${src}/platform/analytics/file_analytics.cpp
  ${src}/app/automation.cpp
  ${src}/app/screen_notice.cpp)
target_link_libraries(alibi_web PUBLIC alibi_content)

# JavaScript exceptions: the JSON reader reports a bad automation line by catching.
# clang 14 takes the Coroutines TS header with a warning that it is going away.
set(web_compile -fexceptions -Wno-deprecated-experimental-coroutine)
foreach(t alibi_engine alibi_game alibi_content alibi_web)
  target_compile_options(${t} PRIVATE ${web_compile})
endforeach()

add_executable(alibi_page ${src}/app/web/web_main.cpp)
target_link_libraries(alibi_page PRIVATE alibi_web)
target_compile_options(alibi_page PRIVATE ${web_compile})
alibi_warnings(alibi_page)
set_target_properties(alibi_page PROPERTIES OUTPUT_NAME alibi SUFFIX .js RUNTIME_OUTPUT_DIRECTORY ${ALIBI_WEB_OUT})
set(font /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf)
target_link_options(alibi_page PRIVATE
  -fexceptions
  -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2
  -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=64MB
  -sINVOKE_RUN=0 -sEXIT_RUNTIME=0
  -sEXPORTED_RUNTIME_METHODS=[ccall,callMain,FS]
  -sEXPORTED_FUNCTIONS=[_main,_malloc,_free]
  -sENVIRONMENT=web
  --embed-file ${font}@${font})
set_property(TARGET alibi_page APPEND PROPERTY LINK_DEPENDS ${font})
foreach(f index.html alibi_page.js)
  configure_file(${src}/platform/web/page/${f} ${ALIBI_WEB_OUT}/${f} COPYONLY)
endforeach()
# stb's file silences g++'s own warning names, which clang does not know.
set_source_files_properties(${src}/platform/draw/stb_impl.cpp PROPERTIES COMPILE_OPTIONS "-Wno-unknown-warning-option;-w")
