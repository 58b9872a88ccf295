# Turns the font files into byte arrays of a C++ source, so that the program needs no font
# file at run time. Called with PSF, SCRIPTS, CYRILLIC and OUT.
get_filename_component(out_dir ${OUT} DIRECTORY)
file(MAKE_DIRECTORY ${out_dir})
set(psf_raw ${out_dir}/Cyr_a8x8.psf)
execute_process(COMMAND gzip -dc ${PSF} OUTPUT_FILE ${psf_raw} RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "cannot unpack ${PSF}")
endif()

function(embed file name result)
  file(READ ${file} hex HEX)
  string(LENGTH "${hex}" n)
  math(EXPR n "${n} / 2")
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
  set(${result} "extern const unsigned char ${name}[] = {${bytes}};\nextern const unsigned ${name}_size = ${n};\n" PARENT_SCOPE)
endfunction()

embed(${psf_raw} font_psf8x8 a)
embed(${SCRIPTS} font_hershey_scripts b)
embed(${CYRILLIC} font_hershey_cyrillic c)
file(WRITE ${OUT} "// Generated from Debian's console-data and hershey-fonts-data.\n${a}${b}${c}")
