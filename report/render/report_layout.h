#pragma once
// Prints a report over its data into laid-out pages (page_layout.h), in two passes: the first lays
// out every page, the second completes the texts that need the page count ("Página 1 de 3").
#include "report/render/data_access.h"
#include "report/render/page_layout.h"
#include "report/render/report_model.h"

#include <functional>
#include <map>
#include <string>

namespace fe::report {

// A print-event handler: runs each time its component prints, just before it is laid out, and may
// change the component (caption, text, picture, visibility).
using PrintHandler = std::function<void(Component& sender)>;
using PrintHandlers = std::map<std::string, PrintHandler>;

struct LayoutOptions {
  DateTimeValue printDate;  // what the print-date variables show
};

class TextShaper;

// Lays out the whole report. Errors (a pipeline or field the data does not have, a handler name no
// one bound) are ETemplateError naming the template and the component.
LaidOutReport layoutReport(Report& report, DataProvider& data, const PrintHandlers& handlers,
                           const LayoutOptions& options, TextShaper& shaper);

}  // namespace fe::report
