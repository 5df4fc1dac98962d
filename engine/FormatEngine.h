/* FormatEngine: the four functions a host program calls.
 *
 * Every text, in and out, is a zero-terminated single-byte Windows-1252 text. A result is owned by
 * the library, is never NULL (an empty result is an empty text) and stays valid until the same
 * thread calls the same function again: copy it before that. The result of a thread that has ended
 * stays valid until the next call to the same function from any thread. Calls from several threads
 * at once are safe; each call works on objects of its own.
 *
 * On failure a function returns an error text instead of its result:
 *   "Clase de error: " KIND "\r\r" "Mensaje del error: " MESSAGE
 * GeneraFormatoPDF returns, for a failure inside generation or rendering, the generator's form:
 *   KIND " Mensaje del error: " MESSAGE " " [the XML text when it was produced]
 */
#ifndef FORMATENGINE_H
#define FORMATENGINE_H

#if defined(_WIN32)
#define FE_CALL __stdcall /* standard-call exports, ordinals in FormatEngine.def */
#define FE_API __declspec(dllimport)
#else
#define FE_CALL
#define FE_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* Builds the CFDI 3.3 XML from a layout text, saves it as OUTPUT_DIRECTORY/DOCUMENT_NAME.XML
 * (only the first 255 characters of the directory are used), renders DOCUMENT_NAME.PDF beside it
 * with the report template, and returns the XML text. */
FE_API const char* FE_CALL GeneraFormatoPDF(const char* layoutText, const char* templatePath,
                                            const char* outputDirectory, const char* documentName);

/* Renders an existing CFDI XML file into a PDF next to it (extension ".PDF") with the report
 * template; the addenda data is read from ADDENDA_XML_PATH. Returns the PDF's path, or an empty
 * text when the CFDI XML file does not exist. */
FE_API const char* FE_CALL GeneraFormatoPDFdeXML(const char* addendaXmlPath, const char* cfdiXmlPath,
                                                 const char* templatePath);

/* Echo checks: "La cadena que enviaste es " followed by INPUT. Prueba stores the result in the
 * caller's variable. */
FE_API void FE_CALL Prueba(const char** variable, const char* input);
FE_API const char* FE_CALL Prueba2(const char* input);

#ifdef __cplusplus
}
#endif

#endif /* FORMATENGINE_H */
