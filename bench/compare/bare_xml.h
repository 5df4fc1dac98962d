/* The XML side of bare_xml_page: the CFDI parsed with pugixml (the XML library our renderer uses)
 * and attribute values looked up by the paths page_scene writes. */
#ifndef BARE_XML_H
#define BARE_XML_H
#ifdef __cplusplus
extern "C" {
#endif

typedef struct BareXml BareXml;

/* NULL when the file cannot be read or does not parse. */
BareXml* bareXmlLoad(const char* path);
/* The value of the attribute at PATH ("cfdi:Comprobante/cfdi:Conceptos/cfdi:Concepto[2]/@Descripcion"),
 * "" when there is none. */
const char* bareXmlValue(const BareXml* xml, const char* path);
/* The verification text of the QR code, read from the stamped CFDI 3.3: ADDRESS?id=..&re=..&rr=..&tt=..&fe=.. */
void bareXmlVerificationText(const BareXml* xml, const char* address, char* out, int size);
void bareXmlFree(BareXml* xml);

#ifdef __cplusplus
}
#endif
#endif
