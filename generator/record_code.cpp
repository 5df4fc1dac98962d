#include "generator/record_code.h"

#include "generator/integer_text.h"

namespace fe::generator {

int readRecordCode(std::string_view segment0) { return parseIntegerOr(segment0, kNoRecordCode); }

}  // namespace fe::generator
