# cmake -DIN=<engine's CFDI33NimboInvoiceERP.xtr> -DOUT=<FormatStudio's> -P studio_transformation.cmake
#
# FormatStudio's transformation delivers Fecha1 as the document's own text, since the preview shows
# the date as the XML holds it; everything else is the engine's file. Each line changed must be
# found exactly once: a change to the engine's file that moves them stops the build here.
file(READ "${IN}" text)
set(changes
  "<!-- CFDI 3.3 to cdsXML, one record per document. Fecha1 is delivered as a date-time. -->"
  "<!-- CFDI 3.3 to cdsXML, one record per document. FormatStudio copy: Fecha1 is delivered as the document's text. -->"
  "<datetime name=\"Fecha1\" from=\"@Fecha\"/>"
  "<text name=\"Fecha1\" from=\"@Fecha\" width=\"20\"/>")
list(LENGTH changes count)
math(EXPR last "${count} - 1")
foreach(i RANGE 0 ${last} 2)
  math(EXPR j "${i} + 1")
  list(GET changes ${i} from)
  list(GET changes ${j} to)
  string(FIND "${text}" "${from}" first)
  string(FIND "${text}" "${from}" final REVERSE)
  if(first EQUAL -1 OR NOT first EQUAL final)
    message(FATAL_ERROR "${IN}: expected the line \"${from}\" exactly once, for FormatStudio's copy")
  endif()
  string(REPLACE "${from}" "${to}" text "${text}")
endforeach()
file(WRITE "${OUT}.tmp" "${text}")
file(RENAME "${OUT}.tmp" "${OUT}")
