#pragma once
// Error kinds of the stamping contracts. Every error is an fe::Error (common/error.h); the kind
// tells the caller whose fault it is:
//   ESOAPEnvelopeError     the envelope text received is not what the contract says (not XML, no
//                          Body, wrong element, a value that does not convert ...);
//   EStampingContractError the C++ side asked for something the contracts do not have or gave a
//                          value that does not fit (unknown operation or field, wrong value kind,
//                          a number out of the field's range, a text XML cannot carry ...).
// The lexical helpers (lexical.h, base64.h, date_time.h) raise EConvertError on their own; the
// envelope code re-raises those with the element path in front.

// They join the shared kinds of common/error.h in fe::kind.
#include "common/error.h"

namespace fe::kind {
inline constexpr const char* ESOAPEnvelopeError = "ESOAPEnvelopeError";
inline constexpr const char* EStampingContractError = "EStampingContractError";
}  // namespace fe::kind
