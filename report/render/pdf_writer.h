#pragma once
// Paints laid-out pages into a PDF: real text (selectable and searchable, font subsets embedded),
// an outline with one node for the report and one per page, and pictures drawn without smoothing
// where they ask for it (the QR code). The file is written by our own PDF writer: a report's
// pages are a few kinds of items, and what stays from one document to the next (font subsets,
// template pictures) is encoded once per process instead of once per document.
#include "report/render/page_layout.h"

#include <string>

namespace fe::report {

class TextShaper;

// Writes the PDF to a temporary file in the target's folder and renames it over the target only
// once it is complete, so a failure never leaves a half-written PDF (and never spoils an older
// one). Errors are EFileError naming the path.
void writePdf(const LaidOutReport& report, const std::string& path, TextShaper& shaper);

// The PDF's bytes, made in memory: what writePdf saves.
std::string pdfBytes(const LaidOutReport& report, TextShaper& shaper);

}  // namespace fe::report
