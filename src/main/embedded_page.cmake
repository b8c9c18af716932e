# Embedding the page: the icons are rendered from page/logo.svg, and vltr_embed_page() compresses a list
# of files with Brotli into a library that defines embedded_files() and script_hash_sources().
find_program(VLTR_RSVG_CONVERT rsvg-convert REQUIRED)
find_program(VLTR_IMAGEMAGICK_CONVERT convert REQUIRED)
find_program(VLTR_BROTLI_COMMAND brotli REQUIRED)
set(VLTR_WASM_FILE "${CMAKE_SOURCE_DIR}/build/wasm/vltr.wasm" CACHE FILEPATH "The signing module the page loads")

add_executable(page_embedder "${CMAKE_SOURCE_DIR}/tools/page_embedder/page_embedder.cpp")
target_link_libraries(page_embedder PRIVATE vltr_signer PkgConfig::BROTLI)
target_compile_options(page_embedder PRIVATE ${VLTR_WARNINGS})

# Icons: the logo on its own for the plain icons; centred in the safe zone (70 %) of a filled square for
# the maskable ones; 16, 32 and 48 pixels in the favicon.
set(VLTR_ICON_DIR "${CMAKE_CURRENT_BINARY_DIR}/icons")
set(logo "${CMAKE_SOURCE_DIR}/page/logo.svg")
set(icon_outputs "")
foreach(size 16 32 48 192 512)
  add_custom_command(OUTPUT "${VLTR_ICON_DIR}/icon-${size}.png"
    COMMAND "${CMAKE_COMMAND}" -E make_directory "${VLTR_ICON_DIR}"
    COMMAND "${VLTR_RSVG_CONVERT}" -w ${size} -h ${size} -o "${VLTR_ICON_DIR}/icon-${size}.png" "${logo}"
    DEPENDS "${logo}" VERBATIM)
endforeach()
foreach(size 192 512)
  math(EXPR inner "${size} * 7 / 10")
  math(EXPR margin "(${size} - ${inner}) / 2")
  add_custom_command(OUTPUT "${VLTR_ICON_DIR}/icon-maskable-${size}.png"
    COMMAND "${CMAKE_COMMAND}" -E make_directory "${VLTR_ICON_DIR}"
    COMMAND "${VLTR_RSVG_CONVERT}" --page-width ${size} --page-height ${size} --left ${margin} --top ${margin}
            -w ${inner} -h ${inner} -b "#0a1424" -o "${VLTR_ICON_DIR}/icon-maskable-${size}.png" "${logo}"
    DEPENDS "${logo}" VERBATIM)
endforeach()
add_custom_command(OUTPUT "${VLTR_ICON_DIR}/favicon.ico"
  COMMAND "${VLTR_IMAGEMAGICK_CONVERT}" "${VLTR_ICON_DIR}/icon-16.png" "${VLTR_ICON_DIR}/icon-32.png"
          "${VLTR_ICON_DIR}/icon-48.png" "${VLTR_ICON_DIR}/favicon.ico"
  DEPENDS "${VLTR_ICON_DIR}/icon-16.png" "${VLTR_ICON_DIR}/icon-32.png" "${VLTR_ICON_DIR}/icon-48.png" VERBATIM)

# vltr_embed_page(TARGET FILES /key=path... HASHED /key...)
# Every listed file is embedded: one that is missing, or a HASHED key that is not among the files, fails
# the build rather than shipping a page without the file or a policy without the script's hash.
function(vltr_embed_page target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "FILES;HASHED")
  set(entries "")
  set(depends "")
  set(sources_list "")
  foreach(entry IN LISTS arg_FILES)
    string(FIND "${entry}" "=" eq)
    string(SUBSTRING "${entry}" 0 ${eq} key)
    math(EXPR path_start "${eq} + 1")
    string(SUBSTRING "${entry}" ${path_start} -1 path)
    list(APPEND entries "${key}=${path}")
    list(APPEND depends "${path}")
    string(APPEND sources_list "${key}\t${path}\n")
  endforeach()
  set(hash_args "")
  foreach(key IN LISTS arg_HASHED)
    list(APPEND hash_args --hash "${key}")
  endforeach()

  set(output "${CMAKE_CURRENT_BINARY_DIR}/${target}_files.cpp")
  add_custom_command(OUTPUT "${output}"
    COMMAND page_embedder "${output}" ${hash_args} ${entries}
    DEPENDS page_embedder ${depends}
    COMMENT "Embedding the page files of ${target}" VERBATIM)
  add_library(${target} OBJECT "${output}")
  target_include_directories(${target} PUBLIC "${CMAKE_SOURCE_DIR}/src")
  # The key and source of every embedded file, for the tests that compare them.
  set(sources_file "${CMAKE_CURRENT_BINARY_DIR}/${target}_sources.tsv")
  file(WRITE "${sources_file}" "${sources_list}")
  set(${target}_SOURCES_FILE "${sources_file}" PARENT_SCOPE)
endfunction()
