#pragma once
// Field values as printed text, with the display formats templates give to data texts:
// numbers "#,##0.00", "$#,##0.00;-$#,##0.00", "0.000000"; dates "dd/mm/yyyy", "yyyy-mm-dd hh:nn:ss".
#include "report/render/data_access.h"

#include <string>

namespace fe::report {

// Number with a pattern of '0' (digit always shown), '#' (digit when significant), ',' (group
// thousands), '.' (decimal point) and literal text before and after; up to three sections
// "positive;negative;zero". An empty pattern prints the shortest exact text ("1234.5").
std::string formatNumber(double value, const std::string& pattern);

// Date with tokens yyyy, yy, mm, dd, hh, nn (minutes), ss; an empty pattern is the short date
// dd/mm/yyyy used throughout the printed documents.
std::string formatDate(const DateTimeValue& date, const std::string& pattern);

// Blanks at either end dropped and every inner run of blanks, tabs and line breaks made one space
// (XPath's normalize-space). A value printed on one line shows its words once apart: the line
// breaks of a name typed over several lines would otherwise push it out of its box.
std::string collapseBlanks(const std::string& text);

// Any field value; null prints as the empty text. A text takes the pattern's section with the
// placeholder '@' ("'Cuenta predial: '@"), and prints nothing when it is empty; without '@' a
// text prints as it is.
std::string formatValue(const FieldValue& value, const std::string& pattern);

}  // namespace fe::report
