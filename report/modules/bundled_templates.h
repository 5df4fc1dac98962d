#pragma once
// The templates that ship with FormatEngine (resources/templates, copied beside the executable
// into templates/): for each CFDI version one for sales invoices, one for payroll receipts and one
// for payment receipts.
#include "common/exe_dir.h"
#include "report/modules/cfdi_document_kind.h"

#include <string>

namespace fe::report {

// Folder of the bundled templates: <host folder>/templates/, the host folder being the running
// executable's unless a caller says otherwise.
std::string bundledTemplatesFolder(const std::string& hostFolder = fe::executableDir());

// The bundled template for the document's version and type: payroll ("N"), payment ("P"), on
// 4.0 a transfer ("T") with Carta Porte, or the sales invoice for every other document.
std::string bundledTemplateFor(const CfdiDocumentKind& document, const std::string& folder = bundledTemplatesFolder());

// True when `given` names a family of bundled templates ("ticket80") rather than a file: which
// file it means depends on the document's version.
bool isTemplateFamilyName(const std::string& given);

// A template given by a bundled family's name ("ticket80", "factura", "nomina", "pago"; "traslado"
// on 4.0) is that family's file for the document's version; anything else, a path included, is
// returned as given.
// A file of that very name in the working folder still wins, so no existing call changes meaning.
std::string resolveTemplateName(const std::string& given, const CfdiDocumentKind& document,
                                const std::string& folder = bundledTemplatesFolder());

}  // namespace fe::report
