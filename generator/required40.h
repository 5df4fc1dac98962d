#pragma once
// The attributes CFDI 4.0 requires that only a record's 4.0 trailing segments carry. A 4.0 document
// written with a record's 3.3 count (or with such a segment empty) would lack them and still be
// returned as a success; the dispatcher refuses the record instead.
#include "generator/record_table.h"

#include <string>
#include <vector>

namespace fe::generator {

// Throws an "Exception" error naming the line, the record, the attribute, its segment and the
// record's 4.0 segment count when `segments` leaves a required 4.0 attribute without a value.
void refuseMissingRequired40(int lineIndex, const RecordShape& record, const std::vector<std::string>& segments);

}  // namespace fe::generator
