# Lays out the site beside the program the build made: the page, named after
# the build (the service worker's cache follows that name), the manifest and
# its icons, and each text or program file also compressed with gzip (and
# Brotli, where Debian's brotli is installed), for servers that send such
# files as they are.
#   cmake -DSOURCE_DIR=web -DICON_DIR=data/icons -DSITE_DIR=build-web/site -DGZIP=... [-DBROTLI=...] -P site.cmake
foreach(name SOURCE_DIR ICON_DIR SITE_DIR GZIP)
  if(NOT DEFINED ${name})
    message(FATAL_ERROR "site.cmake: ${name} is not set")
  endif()
endforeach()

file(MAKE_DIRECTORY ${SITE_DIR}/icons)
configure_file(${SOURCE_DIR}/page.js ${SITE_DIR}/page.js COPYONLY)
configure_file(${SOURCE_DIR}/veldano.webmanifest ${SITE_DIR}/veldano.webmanifest COPYONLY)
configure_file(${ICON_DIR}/veldano.svg ${SITE_DIR}/icons/veldano.svg COPYONLY)
configure_file(${ICON_DIR}/256x256/veldano.png ${SITE_DIR}/icons/veldano-256.png COPYONLY)

# The build's name: what every file of the site holds.
set(site_files index.html page.js veldano.js veldano.wasm veldano.webmanifest icons/veldano.svg icons/veldano-256.png)
set(digests "")
foreach(part ${SITE_DIR}/veldano.wasm ${SITE_DIR}/veldano.js ${SITE_DIR}/page.js ${SITE_DIR}/veldano.webmanifest
             ${SOURCE_DIR}/index.html ${SOURCE_DIR}/sw.js ${ICON_DIR}/veldano.svg ${ICON_DIR}/256x256/veldano.png)
  file(SHA256 ${part} digest)
  string(APPEND digests ${digest})
endforeach()
string(SHA256 build "${digests}")
string(SUBSTRING ${build} 0 16 VELDANO_BUILD)
file(SIZE ${SITE_DIR}/veldano.wasm VELDANO_WASM_BYTES)
set(VELDANO_SITE_FILES "'./'")
foreach(f ${site_files})
  string(APPEND VELDANO_SITE_FILES ", '${f}'")
endforeach()
configure_file(${SOURCE_DIR}/index.html ${SITE_DIR}/index.html @ONLY)
configure_file(${SOURCE_DIR}/sw.js ${SITE_DIR}/sw.js @ONLY)

foreach(f index.html page.js sw.js veldano.js veldano.wasm veldano.webmanifest icons/veldano.svg)
  # Without the name and time of the file, so that the same build gives the same bytes.
  execute_process(COMMAND ${GZIP} -9 -n -c ${SITE_DIR}/${f} OUTPUT_FILE ${SITE_DIR}/${f}.gz RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "site.cmake: gzip failed on ${f}")
  endif()
  if(BROTLI)
    execute_process(COMMAND ${BROTLI} -q 11 -f -o ${SITE_DIR}/${f}.br ${SITE_DIR}/${f} RESULT_VARIABLE failed)
    if(failed)
      message(FATAL_ERROR "site.cmake: brotli failed on ${f}")
    endif()
  else()
    # An older build's file would be served for this one.
    file(REMOVE ${SITE_DIR}/${f}.br)
  endif()
endforeach()
