// CRC-32C (Castagnoli) and the Snappy-style mask that index files store in
// their footer. Build-time only: the program never computes checksums.
#pragma once

#include <cstdint>

#include "util/bytes.h"

namespace kvm::tools {

// Reflected polynomial 0x82F63B78, initial value and final xor 0xFFFFFFFF;
// "123456789" gives 0xE3069283.
uint32_t crc32c(Bytes data);

// Rotate right by 15 bits, then add 0xA282EAD8 modulo 2^32.
uint32_t mask_crc(uint32_t crc);

}  // namespace kvm::tools
