#pragma once
// The record code of a layout line: its segment 0 read as an integer.
#include <string_view>

namespace fe::generator {

// Code meaning "segment 0 is not an integer"; no record has it.
inline constexpr int kNoRecordCode = -1;

// Segment 0 as an integer (leading blanks, sign, leading zeros and the "$"/"x"/"0x" hexadecimal
// forms accepted, nothing after the digits), or kNoRecordCode.
int readRecordCode(std::string_view segment0);

}  // namespace fe::generator
