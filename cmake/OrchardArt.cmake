# The `orchard-art` target: rasterises every SVG under art/ into the PNG at the same
# relative path under assets/ with rsvg-convert (Debian's librsvg2-bin), at the size the SVG
# declares. The PNGs are committed, so an ordinary build never needs this; run it after
# editing art and commit both.
find_program(ORCHARD_RSVG_CONVERT rsvg-convert)
if(ORCHARD_RSVG_CONVERT)
  file(GLOB_RECURSE orchard_art_sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/art/*.svg)
  set(orchard_art_outputs)
  foreach(svg IN LISTS orchard_art_sources)
    file(RELATIVE_PATH relative ${PROJECT_SOURCE_DIR}/art ${svg})
    string(REGEX REPLACE "\\.svg$" ".png" relative_png ${relative})
    set(png ${PROJECT_SOURCE_DIR}/assets/${relative_png})
    get_filename_component(png_dir ${png} DIRECTORY)
    add_custom_command(
      OUTPUT ${png}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${png_dir}
      COMMAND ${ORCHARD_RSVG_CONVERT} --format=png --output=${png} ${svg}
      DEPENDS ${svg}
      COMMENT "Rasterising art/${relative}"
      VERBATIM)
    list(APPEND orchard_art_outputs ${png})
  endforeach()
  add_custom_target(orchard-art DEPENDS ${orchard_art_outputs})
endif()
