# Writes OUTPUT, the README as it is installed, from SOURCE, the README of the sources (run as
# cmake -DSOURCE=... -DOUTPUT=... -P write_installed_readme.cmake). What stands between a line
# "<!-- sources only -->" and a line "<!-- end of sources only -->" is left out: building and
# testing from the sources, and their layout. The commands are named as they are installed: the
# programs on PATH (`martingale`, not `build/release/martingale`), the manual pages read with
# `man NAME`, and the example charts written into the current folder rather than into docs/,
# which only the sources have.
cmake_minimum_required(VERSION 3.25)
set(begin "<!-- sources only -->\n")
set(end "<!-- end of sources only -->\n")
string(LENGTH "${end}" end_length)

file(READ ${SOURCE} text)
while(TRUE)
    string(FIND "${text}" "${begin}" from)
    if(from EQUAL -1)
        break()
    endif()
    string(SUBSTRING "${text}" ${from} -1 rest)
    string(FIND "${rest}" "${end}" length)
    if(length EQUAL -1)
        message(FATAL_ERROR "${SOURCE}: a line \"<!-- sources only -->\" without its end")
    endif()
    math(EXPR after "${from} + ${length} + ${end_length}")
    string(SUBSTRING "${text}" 0 ${from} before)
    string(SUBSTRING "${text}" ${after} -1 rest)
    # The blank line after the part left out goes with it, so that one blank line stays.
    string(REGEX REPLACE "^\n" "" rest "${rest}")
    set(text "${before}${rest}")
endwhile()
if(text MATCHES "<!-- end of sources only -->")
    message(FATAL_ERROR "${SOURCE}: a line \"<!-- end of sources only -->\" without its beginning")
endif()

string(REGEX REPLACE "man -l build/release/docs/([a-z-]+)\\.1" "man \\1" text "${text}")
# A program's path, not a package's name such as build/release/martingale_1.0.0_amd64.deb.
string(REGEX REPLACE "build/release/([a-z][a-z-]*)([^a-z_.-])" "\\1\\2" text "${text}")
string(REPLACE " -o docs/" " -o " text "${text}")
string(REPLACE " --chart docs/" " --chart " text "${text}")
file(WRITE ${OUTPUT} "${text}")
