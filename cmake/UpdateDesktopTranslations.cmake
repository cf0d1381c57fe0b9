# SPDX-FileCopyrightText: 2026 Velmora developers
#
# SPDX-License-Identifier: MIT

# Run by the `update_desktop_translations` target from the source directory:
#
#   cmake -DXGETTEXT=... -DMSGMERGE=... -DMSGATTRIB=... -DITS=... -DLANGUAGES=de;fr;... \
#         -DVERSION=1.0 -DSCRATCH=DIRECTORY -P THIS
#
# xgettext takes the translatable texts of the desktop entry and of the metainfo (those that the
# ITS rules in ITS name) into resources/desktop/po/velmora.pot, and msgmerge brings each language's
# .po file in step with it, dropping the texts the templates no longer have (as lupdate does for the
# program's own texts). The locations name files but no lines, and the template is rewritten only
# when more than its date changed, so that a refresh after edits elsewhere leaves the files alone.
set(po_dir resources/desktop/po)
set(template ${po_dir}/velmora.pot)
set(fresh ${SCRATCH}/velmora.pot)

# xgettext applies --its to every file it reads, so the entry and the metainfo go in one at a time;
# the second run writes the header afresh.
set(options --add-location=file --from-code=UTF-8 --package-name=Velmora
            --package-version=${VERSION} --output=${fresh})
execute_process(COMMAND ${XGETTEXT} ${options} resources/desktop/velmora.desktop.in
                COMMAND_ERROR_IS_FATAL ANY)
execute_process(
  COMMAND ${XGETTEXT} ${options} --its=${ITS} --join-existing
          resources/desktop/velmora.metainfo.xml.in
  COMMAND_ERROR_IS_FATAL ANY)

# xgettext heads the template with placeholder comments; the project's licence header replaces them.
file(READ ${fresh} text)
file(REMOVE ${fresh})
# The header is the template's, not this file's: reuse, which reads every file for such tags, is told
# to pass over it.
# REUSE-IgnoreStart
set(header "# SPDX-FileCopyrightText: 2026 Velmora developers\n")
string(APPEND header "# SPDX-License-Identifier: CC0-1.0\n#, fuzzy\n")
# REUSE-IgnoreEnd
string(REGEX REPLACE "^(#[^\n]*\n)+" "${header}" text "${text}")
# gettext 0.23 (Debian 13) names the charset of a template whose texts are all ASCII, 0.21 (Debian
# 12) leaves the placeholder; naming it on both keeps a refresh on one from undoing one on the other.
string(REPLACE "charset=CHARSET" "charset=UTF-8" text "${text}")
set(undated_pattern "\"POT-Creation-Date: [^\"]*\"")
string(REGEX REPLACE "${undated_pattern}" "" undated "${text}")
set(old_undated "")
if(EXISTS ${template})
  file(READ ${template} old_text)
  string(REGEX REPLACE "${undated_pattern}" "" old_undated "${old_text}")
endif()
if(undated STREQUAL old_undated)
  message(STATUS "${template} is up to date")
else()
  file(WRITE ${template} "${text}")
  message(STATUS "Updated ${template}")
endif()

foreach(language IN LISTS LANGUAGES)
  set(po ${po_dir}/${language}.po)
  if(NOT EXISTS ${po})
    message(FATAL_ERROR "There is no ${po}; start it with msginit -i ${template} -l ${language}")
  endif()
  execute_process(
    COMMAND ${MSGMERGE} --quiet --update --backup=none --previous --add-location=file ${po}
            ${template}
    COMMAND_ERROR_IS_FATAL ANY)
  execute_process(COMMAND ${MSGATTRIB} --no-obsolete --output-file=${po} ${po}
                  COMMAND_ERROR_IS_FATAL ANY)
endforeach()
