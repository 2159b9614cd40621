// Which gloss of an entry an English key was made of, so that an English
// search can show beside a headword the gloss that matched ("kanava" under
// "station": the gloss with "station" in it, not the first). Keys are what
// index/english_keys.h says they are; a pure function of the entry.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "format/gloss_store.h"

namespace kvm {

// The first gloss of `entry` that has `key` (lower-case) as a whole head;
// else the first that has it as a content word of a head; else the entry's
// first gloss (an English-Finnish translation, which names no gloss). Empty
// for an entry without glosses. The view points into `entry`.
std::string_view matching_gloss(const Entry& entry, std::string_view key);

// The same choice over a gloss record read in place (read_record), with the
// gloss store's part-of-speech names: a view into `record`; absent when the
// record does not decode.
std::optional<std::string_view> matching_gloss_of_record(Bytes record,
                                                         std::span<const std::string> pos_names,
                                                         std::string_view key);

}  // namespace kvm
